/*
 * Puts a file or folder chooser in front of each list operation and reports what went wrong or was
 * left out. The list is the caller's and is changed in place; a cancelled chooser returns before
 * touching it. The dialog's observer redraws the rows afterwards, so nothing here deals with
 * widgets.
 */
#include "batch/BatchListChoosers.h"

#include <cstring>
#include <string>

#include "SDKFileOpenChooser.h"
#include "SDKFileSaveChooser.h"
#include "SDKFolderChooser.h"
#include "alerts/Alerts.h"
#include "batch/BatchListEdits.h"
#include "batch/BatchListFile.h"

namespace {

constexpr uint32_t kTextType = 0x54455854;     // 'TEXT'
constexpr uint32_t kListCreator = 0x522A6368;  // 'R*ch'

// For string keys, which are translated at once; paths, numbers and system messages go through
// BatchPlainText so that they are never looked up as keys.
PMString BatchKeyText(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

PMString BatchPlainText(const std::string& text) {
    return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate);
}

// Silent when nothing was left out, so callers can pass their count without testing it.
void ReportLeftOut(const char* key, std::size_t count) {
    if (count == 0) return;
    const PMString number = BatchPlainText(std::to_string(count));
    ShowErrorAlertKeyParams(key, &number);
}

}  // namespace

// New files are added to what the list already holds. `skipListed` is passed on for each file in
// turn, so it can also take account of files added earlier in the same selection.
void AddBatchFilesFromChooser(const BatchService& service, BatchFileList& list, bool skipListed) {
    const BatchServiceIDs& ids = service.ids;
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(ids.chooseFileTitleKey));
    // Both filters share this one extension and differ only in their family name.
    const PMString extension = BatchKeyText(ids.chooseFileExtensionKey);
    chooser.AddFilter(BatchKeyText(ids.chooseFileFamily1Key), extension);
    chooser.AddFilter(BatchKeyText(ids.chooseFileFamily2Key), extension);
    chooser.SetAllowMultipleSelection(true);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    for (const IDFile& file : chooser.GetChosenFiles()) AppendBatchFile(list, file, skipListed);
}

// Folders are scanned into the existing list, and the number of skipped items is shown in an alert
// only if it is above 0.
void ScanBatchFolderFromChooser(const BatchService& service, BatchFileList& list, bool recursive, bool skipListed) {
    SDKFolderChooser chooser;
    chooser.SetTitle(PMString(service.ids.scanFolderTitleKey));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    std::size_t skipped = 0;
    ScanBatchFolder(list, chooser.GetIDFile(), recursive, skipListed, &skipped);
    ReportLeftOut(service.ids.scanSkippedKey, skipped);
}

// The list is only read here. A successful export shows no message.
void ExportBatchListFromChooser(const BatchService& service, const BatchFileList& list) {
    const BatchServiceIDs& ids = service.ids;
    SDKFileSaveChooser chooser;
    chooser.AddFilter(kListCreator, kTextType, PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter", PMString::kNoTranslate));
    chooser.SetTitle(PMString(ids.exportTitleKey));
    chooser.SetFilename(PMString(ids.exportDefaultNameKey));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    const IDFile& file = chooser.GetIDFile();
    // Zero means success; any other value is taken as a system error number, which strerror turns
    // into the reason shown next to the path.
    if (const int32_t error = WriteBatchListFile(file, list)) {
        const PMString path = BatchPlainText(file.GetPath());
        const PMString reason = BatchPlainText(std::strerror(error));
        ShowErrorAlertKeyParams(ids.exportFailedKey, &path, &reason);
    }
}

// Entries refused by the reader are counted and reported even when the read as a whole returned an
// error.
void ImportBatchListFromChooser(const BatchService& service, BatchFileList& list) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(service.ids.importTitleKey));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    std::size_t refused = 0;
    if (ReadBatchListFile(chooser.GetIDFile(), &list, &refused) != 0 && refused == 0) return;
    ReportLeftOut(service.ids.importRefusedKey, refused);
}
