/*
 * Steers the host's PDF export page by page. The begin event takes hold of the document, reads the
 * settings and resets the counters; each page event runs the merge steps and answers whether the
 * page is written; the end event finishes the part tree and rolls back the merged batch. The part
 * tree runs one page behind, since a page joins it only after its own event has settled whether it
 * is kept. HandleExportEvent keeps this order through document_, which is null outside an export.
 */
#include "PDFExportProvider.h"

#include <cstdio>
#include <ctime>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "ExportedPages.h"
#include "IPDFDocumentParts.h"
#include "IPDFExport.h"
#include "JobWork.h"
#include "PDFExportIDs.h"
#include "PageSetSteps.h"
#include "ProgressDialogs.h"
#include "ScopedAlertsShown.h"
#include "StatusChannels.h"
#include "WideString.h"
#include "strings/PStrCopy.h"

namespace {

bool PostProcess() { return DriverPrefs().pdf.current[4166] != 0; }  // pdfPostProcess
bool EveryPageListed() { return DriverPrefs().outputKind == 5; }

// Tells that a page or end event came while no document was held.
void NullReferenceAlert() {
    char key[64];
    std::snprintf(key, sizeof key, "0x%06X%s", kDriverBuild.prefix, "kCVPDPDFNullUIDRefErrorMessageKey");
    const PMString text(key, PMString::kTranslateDuringCall);
    PStr255 message;
    CopyCStrToPStr(message, text.GetPlatformString().c_str());
    ScopedAlertsShown forced;
    const DriverJobRecord& job = Driver().job.record;
    ShowDriverAlert(message, kDriverAlertOK, DriverAlertJob{job.automated != 0, true});
}

WideString Wide(const char16_t* text) { return WideString(std::u16string_view(text)); }

}  // namespace

// Nests the job's entries in a "Metadata" part inside "CIP4:Root". BeginDocumentParts attaches the
// result to the root node.
std::vector<PDFPartMetadata> BuildDocumentPartMetadata() {
    // The moment the parts were made and the job they belong to, as a
    // print workflow reads them (an ISO 8601 date in UTC).
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The job name is a Pascal string: byte 0 is the length and the text starts at byte 1. The
    // bytes 3, A, B, C give "ABC".
    const unsigned char* name = Work().jobName;
    std::string job(reinterpret_cast<const char*>(name + 1), name[0]);
    if (job.empty()) job = "Untitled";
    PDFPartMetadata c{"Metadata", "", {}};
    c.entries = {{"Conformance", "base", {}},
                 {"Creator", kDriverBuild.productWord, {}},
                 {"ModificationDate", date, {}},
                 {"JobID", PMString(job.c_str(), PMString::kNoTranslate).GetUTF8String(), {}}};
    return {PDFPartMetadata{"CIP4:Root", "", {c}}};
}

CVPDPDFExportProvider& DriverPDFExportProvider() {
    static CVPDPDFExportProvider provider;
    return provider;
}

int32_t CVPDPDFExportProvider::HandleExportEvent(IPDFExport* exporter, int32_t kind, int32_t index) {
    if (!GetExportState().active || GetExportState().passMode != 0 || !exporter) return 1;
    if (kind != kPDFExportBeginEvent && kind != kPDFExportPageEvent && kind != kPDFExportEndEvent) return 1;
    // A null document means that no export has begun, and only a begin event may change that.
    if (!document_.GetDataBase()) {
        if (kind != kPDFExportBeginEvent) {
            NullReferenceAlert();
            return 1;
        }
        document_ = exporter->GetDocument();
        // At least 1, because HandleExportPage divides by it.
        pagesPerRecord_ = std::max(Work().pagesPerPageSet, 1);
        pdfVT_ = DriverPrefs().pdf.current[4156];
        // Both flags must be read before BeginDocumentParts, which tests them through PartsOn.
        documentParts_ = DriverPrefs().pdf.current[4157];
        BeginDocumentParts(exporter);
        return 1;
    }
    if (kind == kPDFExportPageEvent) {
        // Pages of any other document are let through without touching the counters.
        if (exporter->GetDocument() != document_) return 1;
        return HandleExportPage(exporter, index);
    }
    if (kind == kPDFExportEndEvent) {
        EndDocumentParts(exporter, static_cast<int32_t>(exporter->GetPageList().size()));
        // Lets the next begin event start afresh; page events before it raise the alert.
        document_ = UIDRef::gNull;
    }
    return 1;
}

void CVPDPDFExportProvider::BeginDocumentParts(IPDFExport* exporter) {
    if (PartsOn()) {
        if (IPDFDocumentParts* parts = exporter->GetDocumentParts()) {
            parts->SetNodeNames({Wide(u"Root"), Wide(u"Record"), Wide(u"Page")});
            parts->SetHierarchy(true);
            parts->SetRecordLevel(1);  // the root's children are the records
            rootPart_ = parts->CreateRootNode();
            parts->AttachMetadata(rootPart_, BuildDocumentPartMetadata());
        }
    }
    // The counters restart whether or not parts are built, since the page decisions rest on them
    // too.
    ExportMerge& m = GetExportMerge();
    m.pagesExported = 0;
    m.pagesKept = 0;
    m.pagesToExport = static_cast<int32_t>(exporter->GetPageList().size());
    pending_.clear();
    previousKeep_ = 0;
    GetExportedPages() = ExportedPages{};
}

// Called with the index after the page it is about. Besides kept pages it takes those that
// HandleExportPage lets through only to list them, because they are written as well. Index 0 has
// no page before it.
void CVPDPDFExportProvider::NotePreviousPage(int32_t index) {
    if (index > 0 && (previousKeep_ || (PostProcess() && pagesPerRecord_ > 1) || EveryPageListed()))
        pending_.push_back(index - 1);
}

// Makes one record node with a single child node that holds all its pages; the last page alone is
// passed with true. With nothing pending no node is made, so a record whose pages were all dropped
// leaves no empty branch.
void CVPDPDFExportProvider::AttachPendingPages(IPDFExport* exporter) {
    IPDFDocumentParts* parts = exporter->GetDocumentParts();
    if (!parts || pending_.empty()) return;
    recordPart_ = parts->CreateNode(rootPart_);
    const int32_t node = parts->CreateNode(recordPart_);
    for (std::size_t i = 0; i < pending_.size(); ++i) parts->AddPage(node, pending_[i], i + 1 == pending_.size());
    pending_.clear();
}

int32_t CVPDPDFExportProvider::HandleExportPage(IPDFExport* exporter, int32_t index) {
    ExportMerge& m = GetExportMerge();
    // 1. The previous page is known to be in the output now.
    if (PartsOn()) {
        NotePreviousPage(index);
        // Tested before the counter goes up, when it still tells how many pages came earlier. With
        // two pages per record, page 2 finds the count at 2 and attaches pages 0 and 1; on page 1
        // the count is 1 and nothing happens.
        if (m.pagesExported % pagesPerRecord_ == 0) AttachPendingPages(exporter);
    }
    // 2.
    ++m.pagesExported;
    // 3.
    m.keep = 0;
    // Works through the shared ExportMerge state: keep was cleared just above and is read back
    // below, so a page is dropped unless something sets it here.
    RunExportMergeSteps();
    // 4. An export never comes out empty.
    if (m.keep) ++m.pagesKept;
    // With four pages to export and none kept so far, the page with index 3 is kept whatever the
    // merge steps decided.
    if (m.pagesKept == 0 && index + 1 >= m.pagesToExport) m.keep = 1;
    previousKeep_ = m.keep;
    if (m.keep) GetExportedPages().producedOutput = true;
    // 5.
    if ((PostProcess() && pagesPerRecord_ > 1 && !m.keep) || EveryPageListed()) {
        // Such a page is written even when it is not kept; the entry's omitted mark records the
        // decision, and the answer is 1 either way. Page numbers count from 1, so index 0 is
        // listed as page 1.
        ExportedPageEntry entry;
        entry.pageNumber = index + 1;
        entry.omitted = m.keep ? 0 : 1;
        entry.pageSetIndex = Driver().job.recordsWithoutProblems;
        entry.batchOffset = m.outputUnits;
        entry.nameText = GetPageWalk().nameText;
        GetExportedPages().pages.push_back(std::move(entry));
        GetExportedPages().producedOutput = true;
        return 1;
    }
    return m.keep ? 1 : 0;
}

void CVPDPDFExportProvider::EndDocumentParts(IPDFExport* exporter, int32_t pageCount) {
    ExportMerge& m = GetExportMerge();
    // 1.
    if (PartsOn()) {
        // No page event follows the last page, so it is noted here: after four pages the index
        // passed is 4 and page 3 joins. This must come before the resets below, which clear the
        // pending pages, the root node and the flags behind PartsOn.
        NotePreviousPage(m.pagesExported);
        AttachPendingPages(exporter);
    }
    // 2.
    previousKeep_ = 0;
    pending_.clear();
    pagesPerRecord_ = 1;
    pdfVT_ = documentParts_ = 0;
    rootPart_ = recordPart_ = 0;
    // 3. The host stopped early.
    if (m.pagesExported < pageCount) {
        // For example, 6 pages exported out of 10. Setting batchDone below also makes sure that
        // the rollback in step 4 runs.
        ShowProgress(1, nullptr, -1, 0, Work().showStepProgress, 1, &m.cancel, 0);
        GetExportState().stopped = 1;
        m.state = 0;
        m.batchDone = 1;
    }
    // 4. The working document goes back to its unmerged state.
    if (m.batchDone || m.batchSequence) {
        RollBackExportBatch();
        m.batchDone = 0;
    }
    m.state = 0;
}
