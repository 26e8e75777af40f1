/*
 * Decides where the plug-in's settings live and renews the small preferences file there.
 * DecidePruvoSettingsBase stores its answer in the shared globals and PruvoSettingsFolder reads
 * it, so it has to run before a path is asked for and after a reset of the globals, which clears
 * the flag. ReadAndWritePruvoPrefs then reads the file, has the bytes checked, and writes back
 * either the accepted block or a default one.
 */
#include "core/PruvoPrefs.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "PMString.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"

namespace {

constexpr const char* kPruvoMaker = "Brenmoor";

// Clears all 32 bytes first, so that the bytes after the word are zero in the file; the word may
// have at most 31 characters.
void PutPruvoWord(uint8_t* field) {
    std::memset(field, 0, 32);
    const std::size_t n = std::strlen(kPruvoProductWord);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, kPruvoProductWord, n);
}

}  // namespace

void SetDefaultPruvoPrefs(PruvoPrefsRec& b) {
    std::memset(&b, 0, sizeof b);
    PutPruvoWord(b.productWord);
    b.version = kPruvoPrefsVersion;
}

PruvoPrefsCheck CheckPruvoPrefsBytes(const uint8_t* bytes, std::size_t size, PruvoPrefsRec& block) {
    // An empty file counts as no file, so it leads to defaults without the warning that a refused
    // block shows.
    if (!bytes || size == 0) return PruvoPrefsCheck::kNoFile;
    if (size != sizeof(PruvoPrefsRec)) return PruvoPrefsCheck::kRejected;
    uint8_t word[32];
    PutPruvoWord(word);
    int32_t version = 0;
    std::memcpy(&version, bytes + offsetof(PruvoPrefsRec, version), 4);
    if (bytes[0] != word[0] || std::memcmp(bytes + 1, word + 1, word[0]) != 0 || version != kPruvoPrefsVersion)
        return PruvoPrefsCheck::kRejected;
    // The caller's block is written just on acceptance, so defaults put there beforehand survive
    // the other two answers.
    std::memcpy(&block, bytes, sizeof block);
    return PruvoPrefsCheck::kAccepted;
}

void DecidePruvoSettingsBase() {
    IDFile beside;
    FileUtils::GetAppFolder(&beside);
    for (const char* part : {"Plug-Ins", kPruvoMaker, "Config"}) FileUtils::AppendPath(&beside, part);
    Pruvo().settingsInPlugIns = beside.IsFolder();
}

std::string PruvoSettingsFolder(std::initializer_list<const char*> parts) {
    IDFile folder;
    if (Pruvo().settingsInPlugIns)
        FileUtils::GetPlugInsFolder(&folder);
    else
        FileUtils::GetAppRoamingDataFolder(&folder, "");
    FileUtils::AppendPath(&folder, kPruvoMaker);
    // Made level by level, parent first: {"Config"} gives base/Brenmoor, then
    // base/Brenmoor/Config.
    FileUtils::CreateFolderIfNeeded(folder);
    for (const char* part : parts) {
        FileUtils::AppendPath(&folder, part);
        FileUtils::CreateFolderIfNeeded(folder);
    }
    return folder.GetPath();
}

std::string PruvoPrefsPath() { return PruvoSettingsFolder({"Config"}) + "/KVT Pruvo.prf"; }

int32_t ReadAndWritePruvoPrefs() {
    const std::string path = PruvoPrefsPath();
    std::vector<uint8_t> bytes;
    if (std::ifstream in{path, std::ios::binary}) {
        // One byte more than a block, so that a longer file shows as damaged.
        bytes.resize(sizeof(PruvoPrefsRec) + 1);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    PruvoPrefsRec block;
    SetDefaultPruvoPrefs(block);
    if (CheckPruvoPrefsBytes(bytes.data(), bytes.size(), block) == PruvoPrefsCheck::kRejected) {
        CAlert::WarningAlert(PMString(kPruvoPrefsResetKey));
        SetDefaultPruvoPrefs(block);
    }
    AtomicFileWriter writer;
    int32_t error = writer.Open(path);
    // The first error skips the remaining steps, so Commit runs just after a complete write.
    if (!error) error = writer.Write(&block, sizeof block);
    if (!error) error = writer.Commit();
    if (error) {
        const std::string text = "The Pruvo preferences could not be saved to \"" + path + "\": " +
                                 std::strerror(error) + ".";
        CAlert::ErrorAlert(PMString(text.c_str(), PMString::kNoTranslate));
    }
    return error;
}
