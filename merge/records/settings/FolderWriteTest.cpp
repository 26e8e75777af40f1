/*
 * Proves write access by really doing it: WriteFolderTestFile deletes a leftover test file, then
 * creates, opens, writes, closes and deletes a fresh one, and hands back the error of the step
 * that failed. CheckFolderWritable turns that error into one warning and walks down the tree;
 * TestMakerFolderWritable starts it at the maker folder.
 */
#include "records/settings/FolderWriteTest.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "FourCharCode.h"
#include "alerts/Alerts.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "records/settings/SettingsFolders.h"
#include "strings/PMStringConversions.h"
#include "files/PathStrings.h"

namespace {

constexpr const char* kTestFileName = "KVTTestFile.txt";
constexpr const char kTestText[] = "This is a test file, used to verify create and write capability for this folder.";
static_assert(sizeof kTestText - 1 == 80);

void ReportStep(int16_t report, const char* text) {
    if (report) ShowErrorAlertPM(PMString(text, PMString::kNoTranslate));
}

// The system's wording is added for positive numbers only. On a POSIX system EACCES puts
// "Permission denied" in the first brackets, while -1 leaves them out and shows just the closing
// "[-1]".
void WarnNotWritable(const IDFile& folder, int16_t error) {
    PMString text = TranslatedString("0x1DB400kVNCVUnableToWriteTestFileToFolderKey");
    text += UntranslatedUTF8(folder.GetPath());
    text += UntranslatedUTF8("\"");
    const std::string reason = error > 0 ? std::strerror(error) : std::string();
    if (!reason.empty()) text += UntranslatedUTF8(" [" + reason + "]");
    text += UntranslatedUTF8(". ");
    text += TranslatedString("0x1DB400kKVTSupportContactMessageKey");
    text += UntranslatedUTF8("[" + std::to_string(error) + "]");
    ShowWarningAlertPM(text);
}

}  // namespace

int16_t WriteFolderTestFile(const IDFile& folder, int16_t report) {
    if (!folder.IsFolder()) return -1;
    IDFile file = folder;
    FileUtils::AppendPath(&file, kTestFileName);
    const std::string& path = file.GetPath();
    // A path as long as the buffer is refused too, which keeps one byte for the terminating NUL.
    if (path.size() >= kPathBufferSize) {
        ReportStep(report, "Error creating test file");
        return ENAMETOOLONG;
    }
    int16_t error = 0;
    DeleteFile(path.c_str(), &error, 0);

    // The delete above normally finds nothing to remove, so its error is dropped here and cannot
    // be mistaken for one from the create.
    error = 0;
    if (CreateFileWithType(path.c_str(), MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), &error, 0) != 0) {
        ReportStep(report, "Error creating test file");
        return error;
    }
    int16_t descriptor = -1;
    if (OpenFile(path.c_str(), 3, &descriptor, &error, 0) != 0) {
        ReportStep(report, "Error opening file");
        // Null is passed for the error so that the cleanup cannot overwrite the open error
        // returned next.
        DeleteFile(path.c_str(), nullptr, 0);
        return error;
    }
    int32_t count = static_cast<int32_t>(sizeof kTestText - 1);
    const FileStatus written = WriteFile(descriptor, kTestText, &count, &error, 0);
    // A short write leaves the error word alone; it must not pass as success.
    if (written != 0 && error == 0) error = written;
    if (written != 0) ReportStep(report, "Error writing file");
    CloseFile(descriptor);
    DeleteFile(path.c_str(), nullptr, 0);
    return written != 0 ? error : 0;
}

int16_t CheckFolderWritable(const IDFile& folder, int16_t recurse) {
    if (!folder.IsFolder()) return 0;
    // Report is 0 to keep the step alerts quiet; the warning below is the only message for this
    // folder.
    const int16_t error = WriteFolderTestFile(folder, 0);
    if (error != 0) {
        WarnNotWritable(folder, error);
        return 0;
    }
    if (!recurse) return 1;
    std::vector<DirectoryEntry> entries;
    FileUtils::ListFolder(folder, false, &entries);
    for (const DirectoryEntry& entry : entries) {
        // The nested result is dropped: a failing sub-folder gets its own warning, yet this folder
        // still returns 1.
        if (entry.kind == DirectoryEntry::Kind::kFolder && !entry.isSymbolicLink) CheckFolderWritable(entry.file, 1);
    }
    return 1;
}

void TestMakerFolderWritable() {
    IDFile maker;
    GetMakerFolder(&maker);
    CheckFolderWritable(maker, 1);
}
