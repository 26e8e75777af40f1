// "Quadrix.prf" as a start-up reads it: the file's bytes are checked as a
// preferences block, then read from disk by the plug-in's reader, which
// always leaves a sound block in memory and a whole block in the file.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FuzzHost.h"
#include "settings/QDXMPrefs.h"

namespace {

template <std::size_t N>
bool Terminated(const char (&text)[N]) {
    return std::memchr(text, 0, N) != nullptr;
}

bool SoundPrefs(const QDXMPrefsRec& p) {
    const BarcodeDefinition& d = p.lastDefinition;
    return Terminated(p.imageFolder) && Terminated(p.requestFolder) && Terminated(p.responseFolder) &&
           Terminated(d.data) && Terminated(d.qrExtraCommands) && Terminated(d.dmExtraCommands) &&
           Terminated(d.pdf417ExtraCommands) && p.version == kQDXMPrefsVersion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    QDXMPrefsRec prefs;
    SetDefaultQuadrixPrefs(prefs);
    const QuadrixPrefsCheck check = ReadQuadrixPrefsBytes(data, size, prefs);
    if (check == QuadrixPrefsCheck::kAccepted && (size < sizeof prefs || std::memcmp(&prefs, data, 32) != 0))
        std::abort();
    if (!SoundPrefs(prefs)) std::abort();

    const std::string path = QuadrixPrefsPath();
    if (!fuzzing::WriteBytes(path, data, size)) std::abort();
    if (ReadQuadrixPrefs() != 0 || !SoundPrefs(QuadrixPrefs())) std::abort();
    if (std::filesystem::file_size(path) != sizeof(QDXMPrefsRec)) std::abort();
    return 0;
}
