/*
 * Keeps the preferences as one fixed-size record in memory and stores it on disk as raw bytes.
 * Reading checks the size, product word and version before the record is replaced; when the check
 * fails, defaults are set and written back at once. All users share the record returned by
 * TabulonPrefs, which holds zeros until it is read or given defaults. Changing the record's layout
 * changes the file format, so older files must then be told apart by the version.
 */
#include "prefs/TabulonPrefs.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "HostLog.h"
#include "PMString.h"
#include "files/SettingsBase.h"

namespace {

// The word is stored with its length in the first byte and the characters after it, without a NUL.
// The caller must make sure that many bytes are there.
bool IsTabulonProductWord(const uint8_t* word) {
    const std::size_t length = sizeof kTabulonProductWord - 1;
    return word[0] == length && std::memcmp(word + 1, kTabulonProductWord, length) == 0;
}

std::string TranslatedPlatformText(const char* key) {
    return PMString(key, PMString::kTranslateDuringCall).GetPlatformString();
}

// Every NUL-terminated text of the block, for terminating stored ones.
template <class Visit>
void ForEachTabulonText(TabulonPrefsRec& p, Visit visit) {
    // The visitor gets a bare pointer and writes at kTabulonTextSize - 1, so each field listed
    // must have that size. A new text field has to be added here, or a stored one could lack its
    // NUL.
    for (char* text : {p.groupHeadingPrefix, p.mfgPrefix, p.level1Prefix, p.level2Prefix, p.level3Prefix,
                       p.level4Prefix, p.pageNumberPrefix, p.pageNumberSeparator, p.pageRangeSeparator,
                       p.renumberPrefix, p.auxLayerName})
        visit(text);
}

}  // namespace

TabulonPrefsRec& TabulonPrefs() {
    static TabulonPrefsRec prefs = [] {
        TabulonPrefsRec p;
        // Clears padding as well as fields, because the whole record is later written out byte for
        // byte.
        std::memset(&p, 0, sizeof p);
        return p;
    }();
    return prefs;
}

// Longer text is cut to kTabulonTextSize - 1 bytes, which leaves room for the NUL. The field is
// zeroed first, so nothing of a longer earlier text remains in the file.
void SetTabulonPrefsText(char (&field)[kTabulonTextSize], const std::string& text) {
    const std::size_t n = text.size() < kTabulonTextSize - 1 ? text.size() : kTabulonTextSize - 1;
    std::memset(field, 0, kTabulonTextSize);
    std::memcpy(field, text.data(), n);
}

void SetDefaultTabulonPrefs(TabulonPrefsRec& p) {
    std::memset(&p, 0, sizeof p);
    p.productWord[0] = sizeof kTabulonProductWord - 1;
    std::memcpy(p.productWord + 1, kTabulonProductWord, sizeof kTabulonProductWord - 1);
    p.version = kTabulonPrefsVersion;
    static const char kTestData[] = "Test Data";
    // The size of the array counts the NUL, so one is taken off: the length byte is 9, followed by
    // the 9 characters.
    p.utilityInput[0] = sizeof kTestData - 1;
    std::memcpy(p.utilityInput + 1, kTestData, sizeof kTestData - 1);
    p.utilityChoice = 1;
    p.reserved306 = 1;
    // Five columns of 20 add up to 100, the sum the tagged items panel demands of new widths.
    for (int i = 0; i < 5; ++i) p.taggerColumnWidths[i] = p.taggedItemsColumnWidths[i] = 20;
    // Default texts are translated when they are set and stored as plain text, so a later change
    // of language does not alter them.
    SetTabulonPrefsText(p.groupHeadingPrefix, TranslatedPlatformText("0x13c700kDefaultGroupHeadingKey"));
    SetTabulonPrefsText(p.mfgPrefix, TranslatedPlatformText("0x13c700kDefaultMfgKey"));
    SetTabulonPrefsText(p.level1Prefix, TranslatedPlatformText("0x13c700kDefaultLevel1Key"));
    SetTabulonPrefsText(p.level2Prefix, TranslatedPlatformText("0x13c700kDefaultLevel2Key"));
    SetTabulonPrefsText(p.level3Prefix, TranslatedPlatformText("0x13c700kDefaultLevel3Key"));
    SetTabulonPrefsText(p.level4Prefix, TranslatedPlatformText("0x13c700kDefaultLevel4Key"));
    SetTabulonPrefsText(p.pageNumberPrefix, TranslatedPlatformText("0x13c700kDefaultPageNumberKey"));
    SetTabulonPrefsText(p.pageNumberSeparator, TranslatedPlatformText("0x13c700kDefaultPageNumberSeparatorKey"));
    SetTabulonPrefsText(p.pageRangeSeparator, TranslatedPlatformText("0x13c700kDefaultPageRangeSeparatorKey"));
    p.convertToTaggedText = 1;
    p.naturalSort = 1;
    p.pageSortMode = 1;
    p.letterHeadings = 1;
    p.pageRanges = 1;
    p.renumberStartNumber = 1;
    SetTabulonPrefsText(p.auxLayerName, "Aux");
}

void SetDefaultTabulonPrefs() { SetDefaultTabulonPrefs(TabulonPrefs()); }

// Leaves prefs untouched unless the answer is kAccepted. Having no bytes is told apart from bad
// bytes so that the caller can warn only about the latter. Bytes beyond the record's size are
// ignored.
TabulonPrefsCheck ReadTabulonPrefsBytes(const uint8_t* bytes, std::size_t size, TabulonPrefsRec& prefs) {
    if (!bytes || size == 0) return TabulonPrefsCheck::kEmpty;
    if (size < sizeof(TabulonPrefsRec)) return TabulonPrefsCheck::kRejected;
    int32_t version = 0;
    // Copied out because the byte buffer need not be aligned for an int32_t.
    std::memcpy(&version, bytes + offsetof(TabulonPrefsRec, version), sizeof version);
    if (!IsTabulonProductWord(bytes) || version != kTabulonPrefsVersion) return TabulonPrefsCheck::kRejected;
    std::memcpy(&prefs, bytes, sizeof prefs);
    // A stored text without its NUL would run into the next field.
    ForEachTabulonText(prefs, [](char* text) { text[kTabulonTextSize - 1] = '\0'; });
    return TabulonPrefsCheck::kAccepted;
}

std::string TabulonPrefsPath() { return ConfigFilePath(kTabulonPrefsFileName); }

// Returns 0 after a good read, otherwise the result of writing the defaults. A missing or empty
// file gives 0 bytes and gets defaults silently; a short file or one with another version also
// shows the warning.
int32_t ReadTabulonPrefs() {
    std::vector<uint8_t> bytes(sizeof(TabulonPrefsRec));
    std::size_t got = 0;
    if (std::ifstream in{TabulonPrefsPath(), std::ios::binary}) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        got = static_cast<std::size_t>(in.gcount());
    }
    const TabulonPrefsCheck check = ReadTabulonPrefsBytes(bytes.data(), got, TabulonPrefs());
    if (check == TabulonPrefsCheck::kAccepted) return 0;
    if (check == TabulonPrefsCheck::kRejected)
        CAlert::WarningAlert(PMString(kTabulonPrefsResetKey, PMString::kTranslateDuringCall));
    SetDefaultTabulonPrefs();
    return WriteTabulonPrefs();
}

int32_t WriteTabulonPrefs() {
    const std::string path = TabulonPrefsPath();
    AtomicFileWriter writer;
    // Each step runs only if the one before returned 0, so a failed write is never committed and
    // the first error is the one logged and returned.
    int32_t error = writer.Open(path);
    if (!error) error = writer.Write(&TabulonPrefs(), sizeof(TabulonPrefsRec));
    if (!error) error = writer.Commit();
    if (error)
        WriteHostLogLine("Tabulon: the preferences could not be written to \"" + path + "\": " +
                         std::strerror(error));
    return error;
}
