// "Tabulon.prf" as a start-up reads it: the file's bytes are checked as a
// preferences block, then read from disk by the plug-in's reader, which
// always leaves a sound block in memory and a whole block in the file.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FuzzHost.h"
#include "prefs/TabulonPrefs.h"

namespace {

bool TabulonTextsTerminated(const TabulonPrefsRec& p) {
    for (const char* text : {p.groupHeadingPrefix, p.mfgPrefix, p.level1Prefix, p.level2Prefix, p.level3Prefix,
                             p.level4Prefix, p.pageNumberPrefix, p.pageNumberSeparator, p.pageRangeSeparator,
                             p.renumberPrefix, p.auxLayerName})
        if (!std::memchr(text, 0, kTabulonTextSize)) return false;
    return p.version == kTabulonPrefsVersion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    TabulonPrefsRec prefs;
    SetDefaultTabulonPrefs(prefs);
    const TabulonPrefsCheck check = ReadTabulonPrefsBytes(data, size, prefs);
    if (check == TabulonPrefsCheck::kAccepted && (size < sizeof prefs || std::memcmp(&prefs, data, 32) != 0))
        std::abort();
    if (!TabulonTextsTerminated(prefs)) std::abort();

    const std::string path = TabulonPrefsPath();
    if (!fuzzing::WriteBytes(path, data, size)) std::abort();
    if (ReadTabulonPrefs() != 0 || !TabulonTextsTerminated(TabulonPrefs())) std::abort();
    if (std::filesystem::file_size(path) != sizeof(TabulonPrefsRec)) std::abort();
    return 0;
}
