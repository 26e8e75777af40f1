/*
 * Turns page items, or an existing file, into object files and records each finished file as a
 * mark in the page model. An export first asks for a fresh path, widens the listed items to
 * everything that must draw with them, and then runs the host's EPS or PDF export while the shared
 * export state holds those items as its filter. The mark is added last, after the file is known to
 * exist, so a failure returns a cancel flag and a text and leaves the model as it was.
 */
#include "PPMLObjectExport.h"

#include <filesystem>

#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "EPSExport.h"
#include "ExportState.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPDFExportCmdData.h"
#include "IPDFExportPrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PPMLPageItems.h"

std::string MakeObjectFilePath(const PPMLObjectNames& names, int32_t kind, const std::string& extension) {
    TempNameParts parts;
    parts.folder = names.folder;
    parts.baseName = names.baseName;
    parts.startTime = names.startTime;
    parts.kind = kind;
    // A null extension leaves the choice to exportsPDF. The pointer refers to the caller's string,
    // so parts must not outlive this call.
    parts.extension = extension.empty() ? nullptr : extension.c_str();
    parts.exportsPDF = names.asPDF;
    parts.zip = names.zip;
    parts.keepExisting = true;
    return MakeTempOutputPath(parts);
}

namespace {

// The page through the host's PDF export with the workspace's PDF export
// preferences (as the page's export set-up left them), without progress.
int32_t RunPPMLPDFExport(const UIDRef& document, int32_t pageIndex, const std::string& file, std::string* why) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
    InterfacePtr<IPDFExportCmdData> data(cmd, IID_IPDFEXPORTCMDDATA);
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    if (!cmd || !data) {
        *why = "the host has no PDF export";
        // The text is set here because the caller otherwise falls back to a general message.
        return 1;
    }
    data->SetDocument(document);
    data->SetSettings(prefs ? prefs->Get() : PDFExportSettings{});
    data->SetOutputFile(IDFile(file));
    data->SetShowProgress(false);
    data->SetPageList({pageIndex});
    const int32_t code = CmdUtils::ProcessCommand(cmd);
    // The result has been read into code by now. Clearing the host's global error keeps a failed
    // export from disturbing the commands that come after it; the return value carries the failure
    // instead.
    ClearGlobalErrorCode();
    if (code != 0) *why = data->GetFailure();
    else if (data->WasCancelled()) *why = "the PDF export was cancelled";
    // A cancelled export can come back with code 0, so it is tested separately and counts as a
    // failure.
    return code != 0 || data->WasCancelled() ? 1 : 0;
}

}  // namespace

int16_t ExportItemsWithHost(const UIDRef& document, int32_t pageIndex, const UIDList& items, bool asPDF,
                            const std::string& file, std::string* error) {
    // The draw handler keeps every other item of the document out while the
    // export runs.
    // A listed frame inside a group is drawn through its groups: they are
    // let through too (their other members stay out, being unlisted).
    UIDList drawn = items;
    // Works on a copy, so the caller's list does not gain the groups.
    AppendEnclosingGroups(&drawn);
    ExportStateScope scope({pageIndex}, file, false);
    // The filter is shared state, so it must be set before the export starts and emptied once it
    // returns; otherwise this call's items would still be in force for whatever draws next.
    GetExportState().filterItems = drawn;
    std::string why;
    // The EPS call takes no page argument; on that path pageIndex is handed over through the scope
    // above.
    const int32_t result = asPDF ? RunPPMLPDFExport(document, pageIndex, file, &why) : RunEPSExportCmd(document, file, &why);
    GetExportState().filterItems = UIDList();
    if (result != 0) {
        if (error) *error = why.empty() ? asPDF ? "the host's PDF export failed" : "the host's EPS export failed" : why;
        return 1;
    }
    return 0;
}

PPMLExportResult ExportItemsToObjectFile(const UIDRef& document, int32_t pageIndex, const UIDList& itemList,
                                         int32_t first, int32_t last, int32_t kind, int32_t pageRecordIndex,
                                         const PPMLObjectNames& names, PPMLPageModel& model) {
    PPMLExportResult result;
    // An empty run, such as first 3 and last 2, is no error: exported stays false and cancel stays
    // 0.
    if (last < first) return result;
    const std::string file = MakeObjectFilePath(names, kind);
    if (file.empty()) {
        result.cancel = 1;
        result.error = "No free object file name in " + names.folder;
        return result;
    }
    UIDList items(itemList.GetDataBase());
    // The range is clamped to the list: with two items, first -1 and last 5 gives items 0 and 1.
    // Whole trees are collected because the filter would keep out unlisted children, and the once
    // variant keeps shared threads from being listed repeatedly.
    for (int32_t i = std::max(0, first); i <= last && i < itemList.Length(); ++i)
        CollectItemTreeOnce(itemList.GetRef(i), &items);
    std::string error;
    std::error_code ec;
    // A reported success is not enough: a mark needs a real file behind it, so a missing one is a
    // failure too. The remove below clears away a partly written file.
    if (ExportItemsWithHost(document, pageIndex, items, names.asPDF, file, &error) != 0 || !std::filesystem::exists(file, ec)) {
        std::filesystem::remove(file, ec);
        result.cancel = 1;
        result.error = "Cannot export page " + std::to_string(pageIndex + 1) + " to " +
                       std::filesystem::path(file).filename().string() + ": " +
                       (error.empty() ? "no file was written" : error);
        return result;
    }
    result.exported = true;
    result.markIndex = model.AddMark(pageRecordIndex, file, -1);
    return result;
}

PPMLExportResult CopyToObjectFile(const std::string& sourcePath, int32_t pageRecordIndex,
                                  const PPMLObjectNames& names, PPMLPageModel& model) {
    PPMLExportResult result;
    const std::string file = MakeObjectFilePath(names, 2);
    bool same = false;
    // Without a free path the copy is not tried, and -1 leads into the same failure branch as a
    // copy error.
    const int32_t copied = file.empty() ? -1 : CopyFileWithCheck(sourcePath, file, &same, nullptr, 0);
    if (copied != 0 || same) {
        result.cancel = 1;
        result.error = "Cannot copy " + std::filesystem::path(sourcePath).filename().string() + " to an object file";
        return result;
    }
    result.exported = true;
    result.markIndex = model.AddMark(pageRecordIndex, file, -1);
    return result;
}
