/*
 * Adapts the merge report's functions to the signatures that the run's hook table and the text
 * pull's seam table expect, and stores them there. The small adapters supply arguments the hooks
 * do not carry, such as a trailing 0, and turn a text entry's strings into pointers and lengths.
 * The hooks reach these functions once InstallMergeReportHooks has run; a second call stores the
 * same pointers again.
 */
#include "reports/mergereport/ReportHookInstall.h"

#include <string>

#include "PMString.h"
#include "alerts/Alerts.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/text/PullSeams.h"
#include "reports/mergereport/MergeReportFile.h"
#include "reports/mergereport/MergeReportLists.h"

namespace {

int16_t SelectReport(const uint8_t* documentName) { return SelectDocumentReport(documentName, 0); }

int16_t WriteReport(int32_t mergeResult, int32_t code, const uint8_t* message, const uint8_t* definitionName,
                    const uint8_t* documentName) {
    return WritePlaceholderReport(mergeResult, code, message, definitionName, documentName);
}

int16_t WriteUnassignedKeys() { return WriteUnassignedKeysReport(0); }

// The end of the run puts the report in place; a failure is told in words.
void CloseReport() {
    // The hook returns nothing, so a status other than 0 can only be told here.
    if (const int16_t status = CloseReportFile()) ShowErrorAlert(nullptr, status);
}

int16_t AddTextEntry(const TextReportEntry& e) {
    const std::string item = e.newText.GetPlatformString();
    std::string data;
    // A null value or a length of 0 or less leaves the data text empty.
    if (e.value && e.valueLength > 0) {
        data.assign(reinterpret_cast<const char*>(e.value), static_cast<std::size_t>(e.valueLength));
        // A UTF-8 value is recoded so that it reaches the entry in platform text, as the item text
        // does.
        if (e.valueUtf8 == 1) data = PMString::FromUTF8(data, nullptr, PMString::kNoTranslate).GetPlatformString();
    }
    ReportEntryTexts texts;
    // The texts only point into `item` and `data`, so both strings must stay alive and unchanged
    // until the call below returns.
    texts.itemText = reinterpret_cast<const uint8_t*>(item.data());
    texts.itemLength = static_cast<int32_t>(item.size());
    texts.dataText = reinterpret_cast<const uint8_t*>(data.data());
    texts.dataLength = static_cast<int32_t>(data.size());
    return AddTextReportEntry(e.link, e.changeKind, texts, e.valueStatus, e.pageName, e.keepText ? 1 : 0,
                              e.associated ? 1 : 0, e.itemGroups, e.linkStart, e.keyCaseSensitive, 0);
}

}  // namespace

void InstallMergeReportHooks() {
    ReportHookProcs& hooks = ReportHooks();
    hooks.openMergeReport = OpenMergeReport;
    hooks.selectDocumentReport = SelectReport;
    hooks.writeMergeReportEntry = WriteReport;
    hooks.writeExceptionList = WriteUnassignedKeys;
    hooks.freeAllReports = FreeAllReports;
    hooks.closeReportFile = CloseReport;
    PullSeams().hasReportEntries = IsDocumentReportSelected;
    PullSeams().addTextReportEntry = AddTextEntry;
}
