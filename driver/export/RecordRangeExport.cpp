#include "RecordRangeExport.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>

#include "CmdUtils.h"
#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "ErrorStrings.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "FormXObjectProvider.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IOwnerPageUtils.h"
#include "IPDFExportCmdData.h"
#include "IPDFExportPrefs.h"
#include "IPDFPageOutput.h"
#include "IPDFPreparation.h"
#include "IPageList.h"
#include "IPrintCmdData.h"
#include "IProgressService.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "PDFExportIDs.h"
#include "PDFExportProvider.h"
#include "PDFItemListExport.h"
#include "PageSetSteps.h"
#include "PrintIDs.h"
#include "SessionWorkspace.h"
#include "files/FileStatus.h"
#include "memory/Pointers.h"
#include "strings/PStrCopy.h"

namespace {

UIDRef JobDocument() { return Job().targetDocument; }

bool PrefsPDFVT() { return DriverPrefs().pdf.current[4156] != 0; }

// PDF/VT output is a print-ready file: PDF/VT-1 with its document parts,
// PDF/X-4 (which PDF/VT-1 builds on) without them.
int32_t ChosenStandard(bool pdfVT) {
    if (!pdfVT) return kPDFStandardNone;
    return DriverPrefs().pdf.current[4157] != 0 && DriverPrefs().outputKind != 5 ? kPDFStandardVT1 : kPDFStandardX4;
}

int32_t OptimizeMode() {
    int32_t mode = 0;
    std::memcpy(&mode, DriverPrefs().pdf.current + 2348, 4);  // pdfOptimizeMode
    return mode;
}

PDFExportSettings SessionSettings() {
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    return prefs ? prefs->Get() : PDFExportSettings{};
}

void ErrorAlert(const std::string& text) {
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, AlertJob());
}

std::string KeyText(const char* name) {
    char key[96];
    std::snprintf(key, sizeof key, "0x%06X%s", kDriverBuild.prefix, name);
    return PMString(key, PMString::kTranslateDuringCall).GetPlatformString();
}

// The distinct pages of the list, as page UIDs in first-seen order.
UIDList PageUIDs(const UIDRef& document, const std::vector<int32_t>& pages) {
    UIDList out(document.GetDataBase());
    InterfacePtr<IPageList> list(InstantiateAs<IPageList>(document));
    if (!list) return out;
    std::set<int32_t> seen;
    for (int32_t p : pages)
        if (seen.insert(p).second && p >= 0 && p < list->GetPageCount()) out.Append(list->GetNthPageUID(p));
    return out;
}

// Page set k of the distinct listed pages: `perSet` pages from k x perSet
// (fewer or none at the list's end).
UIDList PageSetPages(const UIDList& pages, int32_t k, int32_t perSet) {
    UIDList out(pages.GetDataBase());
    const int64_t first = int64_t(k) * perSet;
    for (int64_t i = first; i >= 0 && i < first + perSet && i < pages.Length(); ++i) out.Append(pages[int32_t(i)]);
    return out;
}

// The page items that lie on the given pages (their spreads' items on them).
UIDList ItemsOnPages(const UIDRef& document, const UIDList& pages) {
    IDataBase* db = document.GetDataBase();
    UIDList items(db);
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    std::set<UID> spreads;
    for (int32_t i = 0; i < pages.Length(); ++i) {
        InterfacePtr<IHierarchy> page(InstantiateAs<IHierarchy>(UIDRef(db, pages[i])));
        if (page) spreads.insert(page->GetSpreadUID());
    }
    for (UID spread : spreads) {
        InterfacePtr<IHierarchy> s(InstantiateAs<IHierarchy>(UIDRef(db, spread)));
        if (!s) continue;
        for (int32_t l = 0; l < s->GetChildCount(); ++l) {
            InterfacePtr<IHierarchy> layer(s->QueryChild(l));
            if (!layer) continue;
            for (int32_t k = 0; k < layer->GetChildCount(); ++k) {
                const UID item = layer->GetChildUID(k);
                if (db->GetClass(item) == kPageBoss) continue;
                const UID owner = owners ? owners->GetOwnerPageUID(UIDRef(db, item)) : kInvalidUID;
                if (pages.Contains(owner)) items.Append(item);
            }
        }
    }
    return items;
}

// The PDF/VT preparation pass: the job's preparation object and the page
// items the prepared ranges hold exported once, inside a sequence that is
// rolled back whatever happens. False with why in `failure` when the pass
// failed.
bool PrepareDocumentParts(IPDFPageOutput* output, const UIDRef& document, const std::vector<int32_t>& pages,
                          const std::string& file, std::string* failure) {
    ExportJobObjects& objects = GetExportJobObjects();
    const UIDList pageUIDs = PageUIDs(document, pages);
    output->SetPageUIDs(pageUIDs);
    objects.preparation = output->QueryPreparation();
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    int16_t noRulePages = 0, hasRulePages = 0;
    int32_t mode = OptimizeMode();
    bool ok = GetExportItemInfo(&noRulePages, &mode, &hasRulePages) == 0;
    if (!ok) *failure = "the merge plug-in gave no export item information for " + file;
    if (ok) {
        FreeJobTables(GetJobDocumentCount());
        ExportState& state = GetExportState();
        state.filterItems = ItemsOnPages(document, pageUIDs);
        const std::string itemsFile = file + ".items.pdf";
        int32_t count = 0;
        // Pages without items have nothing to prepare.
        auto exportItems = [&](const UIDList& onPages) {
            state.filterItems = ItemsOnPages(document, onPages);
            return state.filterItems.Length() == 0 ||
                   ExportUIDListToPDF(&count, document, state.filterItems, itemsFile, failure) == 1;
        };
        if (mode == 3 && hasRulePages != 0) {
            // Each prepared range in turn, for as long as the merge side has
            // one: range k is the k-th page set of the listed pages, so no
            // page's items are exported twice.
            const int32_t perSet = std::max(Work().pagesPerPageSet, 1);
            for (int32_t index = 0; ok && index < 100000 && GetExportRange(&index) == 0; ++index)
                ok = exportItems(PageSetPages(pageUIDs, index, perSet));
        } else {
            ok = exportItems(pageUIDs);
        }
        std::error_code ignored;
        std::filesystem::remove(itemsFile, ignored);
        state.filterItems = UIDList(document.GetDataBase());
    }
    if (sequence) CmdUtils::AbortCommandSequence(sequence);
    ClearGlobalErrorCode();
    return ok;
}

class ProgressSuspension {
public:
    explicit ProgressSuspension(bool on) {
        if (on) service_ = InterfacePtr<IProgressService>(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
        if (service_) service_->Suspend();
    }
    ~ProgressSuspension() {
        if (service_) service_->Resume();
    }
    bool Suspended() const { return service_ && service_->IsSuspended(); }

private:
    InterfacePtr<IProgressService> service_;
};

// The host's print preference, through its command.
void SetPrintPreference(int32_t value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkspaceIntPrefCmdBoss));
    InterfacePtr<IIntData> data(cmd, IID_IWORKSPACEINTPREF);
    if (!data) return;
    data->Set(value);
    CmdUtils::ProcessCommand(cmd);
    ClearGlobalErrorCode();
}

// What the writer could not put on the pages (a picture or placed file it
// cannot draw) goes into the job's warnings, each text once an export.
void ReportExportWarnings(const std::vector<std::string>& warnings) {
    std::set<std::string> named;
    for (const std::string& text : warnings)
        if (!text.empty() && named.insert(text).second)
            AddReportWarning("The output could not show everything: " + text);
}

// Both routes: the list of this run's page sets, with the export's books set.
std::vector<int32_t> RunPageList(int32_t pageSets) {
    const JobWork& w = Work();
    return BuildRecordPageList(pageSets, w.pageSetsDone, w.batchPosition, w.pagesPerPageSet, GetJobDocumentCount());
}

}  // namespace

std::vector<int32_t> BuildRecordPageList(int32_t pageSets, int32_t firstPageSet, int32_t position,
                                         int32_t pagesPerSet, int32_t documentPages) {
    std::vector<int32_t> list;
    const int32_t p = std::max(pagesPerSet, 1);
    const int32_t records = documentPages / p;
    if (records < 1) return list;
    PageSetCopies copies;
    const bool hasCopies = GetMergeDocumentRef(copies);
    int32_t c = std::clamp(position, 0, records - 1);
    for (int32_t k = 0; k < pageSets; ++k) {
        const int32_t i = firstPageSet + k;
        int32_t count = 1;
        if (hasCopies && i >= 0 && i < copies.count) count = copies.entries[i];
        for (int32_t copy = 0; copy < count; ++copy)
            for (int32_t page = 0; page < p; ++page) list.push_back(c * p + page);
        c = c + 1 >= records ? 0 : c + 1;
    }
    return list;
}

void ExportRecordsToPDF(int32_t pageSets, const std::string& tempPath, bool pageSetList, uint8_t* cancel) {
    const std::vector<int32_t> pages = RunPageList(pageSets);
    ExportMerge& m = GetExportMerge();
    m.state = 0;
    m.quota = pageSets;
    m.taken = 0;
    int16_t result = 0;
    const int32_t done = Work().pageSetsDone;
    std::string failure;
    ExportPagesToPDF(JobDocument(), pages, tempPath, pageSetList, Work().showProgress != 0, PrefsPDFVT(), &result,
                     &failure);
    // A failed export (a full disk) fails the job; its file is dropped.
    if (!failure.empty()) FailJob(failure, kFileWriteFailed);
    // The file holds its page sets now, merged or written as they stood
    // when merging stopped.
    Work().pageSetsDone = done + pageSets;
    // Every record the export merged is in the file: the range position
    // follows the current record, so that the file is named for its last
    // record and the next file starts after it.
    Work().position = Work().firstRecord;
    // A cancel from the progress, the response file or the status URL
    // stopped the merging; the job handles it after the export. A failure
    // is no cancel: the job's failure takes it to its end (JobWork.h).
    if (cancel) *cancel = ((result == 1 && failure.empty()) || (m.cancel & 1)) ? 1 : 0;
}

void PrintRecordsToPostScript(int32_t pageSets, bool keepFile, const std::string& tempPath, bool pageSetList,
                              uint8_t* cancel) {
    const std::vector<int32_t> pages = RunPageList(pageSets);
    // The print set-up hooks merge the records between the pages (each page
    // is written from the records it belongs to) and set each page's print
    // and no-markers flags from the merge plug-in's flags of its batch.
    ExportMerge& m = GetExportMerge();
    m.state = 0;
    m.quota = pageSets;
    m.taken = 0;
    m.cancel = 0;
    ExportState& state = GetExportState();
    state.pagePrintFlags.clear();
    state.pageNoMarkers.clear();
    state.mergeRecords = true;
    int16_t result = 0;
    std::string failure;
    PrintPagesToPostScript(JobDocument(), pages, tempPath, pageSetList, keepFile, false, &result, &failure);
    // Printed only when the host's print answered success: a failed or
    // cancelled print wrote none of them.
    if (result == 0 && failure.empty()) Work().pageSetsDone += pageSets;
    // The records printed are in the file: the range position follows the
    // current record, so that each file is named for its own records.
    Work().position = Work().firstRecord;
    if (!failure.empty()) FailJob(failure, -1);
    // A cancel from the progress stopped the merging; the job handles it
    // after the print.
    if (cancel) *cancel = ((result == 1 && failure.empty()) || (m.cancel & 1)) ? 1 : 0;
}

void ExportPagesToPDF(const UIDRef& document, const std::vector<int32_t>& pages, const std::string& file,
                      bool pageSetList, bool showProgress, bool pdfVT, int16_t* result, std::string* failure) {
    if (result) *result = 0;
    if (failure) failure->clear();
    ExportStateScope scope(pages, file, pageSetList);
    ExportState& state = GetExportState();
    state.pdfVT = pdfVT;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
    InterfacePtr<IPDFExportCmdData> data(cmd, IID_IPDFEXPORTCMDDATA);
    InterfacePtr<IPDFPageOutput> output(cmd, IID_IPDFPAGEOUTPUT);
    if (!document.GetDataBase() || !cmd || !data || !output) return;
    data->SetDocument(document);
    PDFExportSettings settings = SessionSettings();
    settings.standard = ChosenStandard(pdfVT);
    data->SetSettings(settings);
    data->SetOutputFile(IDFile(file));
    data->SetShowProgress(showProgress);
    if (pdfVT) {
        ExportJobObjects& objects = GetExportJobObjects();
        std::string why;
        if (!objects.preparation && !PrepareDocumentParts(output, document, pages, file, &why)) {
            // A failed preparation is the run's failure, not a cancel.
            if (failure) *failure = why.empty() ? "the document parts of " + file + " could not be prepared" : why;
            if (result) *result = 1;
            return;
        }
        output->SetPreparation(objects.preparation);
        data->SetFormXObjectProvider(&DriverFormXObjectProvider(), &JobFormRegistry());
    }
    data->SetPageList(pages);
    const unsigned char* name = GetJobDocumentName();
    data->SetDocumentName(PMString(std::string(reinterpret_cast<const char*>(name + 1), name[0]).c_str()));
    data->AddSetupProvider(&DriverPDFExportProvider());
    const int32_t code = CmdUtils::ProcessCommand(cmd);
    ClearGlobalErrorCode();
    ReportExportWarnings(data->GetWarnings());
    TakeMergeWarnings();
    if (code != 0 || data->WasCancelled()) state.cancelled = 1;
    if (code != 0 && !data->WasCancelled() && failure)
        *failure = !data->GetFailure().empty() ? data->GetFailure() : "the PDF export of " + file + " failed";
    if (result) *result = state.cancelled ? 1 : 0;
}

void PrintPagesToPostScript(const UIDRef& document, const std::vector<int32_t>& pages, const std::string& file,
                            bool pageSetList, bool keepFile, bool showDialogs, int16_t* result, std::string* failure) {
    if (result) *result = 0;
    if (failure) failure->clear();
    ExportStateScope scope(pages, file, pageSetList);
    GetExportState().keepOutputFile = keepFile;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
    InterfacePtr<IPrintCmdData> data(cmd, IID_IPRINTCMDDATA);
    if (!document.GetDataBase() || !cmd || !data) return;
    PrintData print;
    print.printToFile = true;
    print.destination = PrintData::kPostScriptFile;
    print.outputFile = file;
    print.pageList = GetExportState().pageList;
    data->SetDocument(document);
    data->SetPrintData(print);
    data->SetUIFlags(showDialogs ? kPrintWithDialogs : kPrintNoDialogs);
    // The print preference holds 999999 while the host prints; the same
    // command puts the old value back.
    InterfacePtr<IIntData> preference(InstantiateAs<IIntData>(GetSessionWorkspace(), IID_IWORKSPACEINTPREF));
    const int32_t saved = preference ? preference->Get() : 0;
    SetPrintPreference(999999);
    {
        ProgressSuspension quiet(!showDialogs);
        CmdUtils::ProcessCommand(cmd);
    }
    ClearGlobalErrorCode();
    SetPrintPreference(saved);
    ReportExportWarnings(data->GetWarnings());
    TakeMergeWarnings();
    const int32_t code = data->GetResult();
    if (code != kSuccess) {
        GetExportState().cancelled = 1;
        if (code == kPostScriptWriteError) {
            ErrorAlert(KeyText("kCVPDOptPSExportErrorMsgKey"));
        } else if (code != kPrintUserCancelled) {
            // The host's reason, in its words (UTF-8), as the alert's 8-bit text.
            const std::string& reason = data->GetErrorText();
            ErrorAlert(reason.empty() ? GetErrorString(code).GetPlatformString()
                                      : PMString::FromUTF8(reason, nullptr, PMString::kNoTranslate).GetPlatformString());
        }
        // Only the user's cancel is a cancel; anything else fails the job.
        if (code != kPrintUserCancelled && failure) {
            const std::string& reason = data->GetErrorText();
            *failure = !reason.empty() ? reason
                                       : "the PostScript print of " + file + " failed: " + GetErrorString(code).GetUTF8String();
        }
    }
    if (result) *result |= GetExportState().cancelled ? 1 : 0;
    // The pages the print wrote visibly: a page the job omits is skipped by
    // the interpreter.
    const std::vector<uint8_t>& flags = GetExportState().pagePrintFlags;
    int32_t printed = 0;
    for (std::size_t n = 0; n < GetExportState().pageList.size(); ++n)
        if (n >= flags.size() || flags[n] != 0) ++printed;
    Work().pagesPrinted = code == kSuccess ? printed : 0;
}

int16_t ExportUIDListToPDF(int32_t* count, const UIDRef& document, const UIDList& items, const std::string& file,
                           std::string* failure) {
    std::vector<UID> list;
    list.reserve(static_cast<std::size_t>(items.Length()));
    for (int32_t i = 0; i < items.Length(); ++i) list.push_back(items[i]);
    const int32_t code =
        host::pdf::ExportUIDListToPDF(document.GetDataBase(), list, file, SessionSettings(), count, failure);
    ClearGlobalErrorCode();
    return code == 0 ? 1 : 0;
}
