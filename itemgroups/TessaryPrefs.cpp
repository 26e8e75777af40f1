/*
 * Keeps the one preferences block in memory and moves it to and from its file. Reading fetches the
 * path, loads the bytes and has them checked; accepted bytes replace the block, while in the other
 * cases the defaults are set and written out at once. The folder choice is made once and
 * remembered in two file-level flags, so reading and writing use the same place. Writing takes
 * whatever the shared block holds at that moment, so callers change the block first and then
 * write.
 */
#include "TessaryPrefs.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "PMString.h"

namespace {

constexpr const char* kTessaryProductWord = "Tessary";
constexpr const char* kTessaryMaker = "Brenmoor";

// Means something only once tessarySettingsDecided is true.
bool tessarySettingsInPlugIns = false;
bool tessarySettingsDecided = false;

// "Tessary" becomes the byte 7, seven letters and zeros up to the field's end. The text must be
// shorter than the field, because its length is not checked against `size`.
void PutLengthPrefixed(uint8_t* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    const std::size_t n = std::strlen(text);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text, n);
}

}  // namespace

// The block is built with defaults on the first call, so a caller that comes before
// ReadTessaryPrefs still sees valid settings. Every call returns the same object.
TessaryAppPrefsRec& TessaryPrefs() {
    static auto block = [] {
        auto b = std::make_unique<TessaryAppPrefsRec>();
        SetDefaultTessaryPrefs(*b);
        return b;
    }();
    return *block;
}

void SetDefaultTessaryPrefs(TessaryAppPrefsRec& b) {
    // Clearing first gives the fields not set below their default of 0: place import off, picture
    // box action keep, add frame off, arrangement front.
    std::memset(&b, 0, sizeof b);
    PutLengthPrefixed(b.productWord, sizeof b.productWord, kTessaryProductWord);
    b.version = kTessaryPrefsVersion;
    PutLengthPrefixed(b.reservedText, sizeof b.reservedText, "Test Data");
    b.reserved304 = 1;
    b.replacePreviousGroup = 1;
    b.copyDocumentSettings = 1;
    b.matchTargetRotation = 1;
    b.includeLockedItems = 1;
    b.includeHiddenItems = 1;
    b.includeMasterItems = 1;
}

TessaryPrefsCheck CheckTessaryPrefsBytes(const uint8_t* bytes, std::size_t size, TessaryAppPrefsRec& block) {
    if (!bytes || size == 0) return TessaryPrefsCheck::kNoFile;
    // A file of any other size is damaged: a short one would be compared
    // from a partly filled buffer.
    if (size != sizeof(TessaryAppPrefsRec)) return TessaryPrefsCheck::kRejected;
    uint8_t word[32];
    PutLengthPrefixed(word, sizeof word, kTessaryProductWord);
    int32_t version = 0;
    // Copied bytewise because `bytes` need not be aligned for an int32_t.
    std::memcpy(&version, bytes + offsetof(TessaryAppPrefsRec, version), 4);
    // Only the length byte and the seven letters count; the rest of the word field is not
    // compared.
    if (bytes[0] != word[0] || std::memcmp(bytes + 1, word + 1, word[0]) != 0 || version != kTessaryPrefsVersion)
        return TessaryPrefsCheck::kRejected;
    std::memcpy(&block, bytes, sizeof block);
    return TessaryPrefsCheck::kAccepted;
}

void DecideTessarySettingsBase() {
    IDFile beside;
    FileUtils::GetAppFolder(&beside);
    for (const char* part : {"Plug-Ins", kTessaryMaker, "Config"}) FileUtils::AppendPath(&beside, part);
    tessarySettingsInPlugIns = beside.IsFolder();
    tessarySettingsDecided = true;
}

std::string TessaryPrefsPath() {
    if (!tessarySettingsDecided) DecideTessarySettingsBase();
    IDFile config;
    if (tessarySettingsInPlugIns)
        FileUtils::GetPlugInsFolder(&config);
    else
        FileUtils::GetAppRoamingDataFolder(&config, "");
    for (const char* part : {kTessaryMaker, "Config"}) {
        FileUtils::AppendPath(&config, part);
        FileUtils::CreateFolderIfNeeded(config);
    }
    return config.GetPath() + "/" + kTessaryProductWord + ".prf";
}

bool ReadTessaryPrefs() {
    const std::string path = TessaryPrefsPath();
    std::vector<uint8_t> bytes;
    // When the file cannot be opened `bytes` stays empty, which the check below reports as
    // kNoFile.
    if (std::ifstream in{path, std::ios::binary}) {
        // One byte more than a block, so that a longer file shows as damaged.
        bytes.resize(sizeof(TessaryAppPrefsRec) + 1);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file of exactly 324 bytes ends before the 325 asked for, so the stream is in a failed
        // state here; gcount still gives 324.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    const TessaryPrefsCheck check = CheckTessaryPrefsBytes(bytes.data(), bytes.size(), TessaryPrefs());
    if (check == TessaryPrefsCheck::kAccepted) return false;
    if (check == TessaryPrefsCheck::kRejected)
        CAlert::WarningAlert(PMString("0x129a00kTessaryPrefsResetMessageKey"));
    // Needed because a rejected file leaves the block as it was, possibly with settings changed
    // earlier in the run.
    SetDefaultTessaryPrefs(TessaryPrefs());
    WriteTessaryPrefs();
    return true;
}

int32_t WriteTessaryPrefs() {
    const std::string path = TessaryPrefsPath();
    AtomicFileWriter writer;
    // Each step runs only if the one before worked, so Commit is reached only after a complete
    // write and `error` keeps the first failure.
    int32_t error = writer.Open(path);
    if (!error) error = writer.Write(&TessaryPrefs(), sizeof(TessaryAppPrefsRec));
    if (!error) error = writer.Commit();
    if (error) {
        const std::string text = "The Tessary preferences could not be saved to \"" + path + "\": " +
                                 std::strerror(error) + ". The settings stay in force until Tessary quits.";
        PMString message(text.c_str(), PMString::kNoTranslate);
        CAlert::ErrorAlert(message);
    }
    return error;
}
