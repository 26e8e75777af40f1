#include "PrintCommand.h"

#include "DrawEventDispatcher.h"
#include "GlobalErrorCode.h"
#include "IDocument.h"
#include "IProgressService.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PrintIDs.h"
#include "PsPort.h"
#include "PsWriter.h"
#include "RangeProgressBar.h"

namespace host::print {
namespace {

// Suspends the session's progress display for its life when asked to.
class ProgressSuspension {
public:
    explicit ProgressSuspension(bool suspend)
        : progress_(suspend ? InterfacePtr<IProgressService>(GetExecutionContextSession(), IID_IPROGRESSSERVICE)
                            : InterfacePtr<IProgressService>()) {
        if (progress_) progress_->Suspend();
    }
    ~ProgressSuspension() {
        if (progress_) progress_->Resume();
    }

private:
    InterfacePtr<IProgressService> progress_;
};

// The registry's providers of `service` with interface T, then `added`; the
// kept references hold per-query providers alive.
template <class T>
std::vector<T*> Providers(ServiceID service, PMIID iid, const std::vector<T*>& added,
                          std::vector<InterfacePtr<T>>* kept) {
    std::vector<T*> all;
    if (InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY); registry) {
        const int32_t count = registry->GetProviderCount(service);
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<T> p(static_cast<T*>(registry->QueryProvider(service, i, iid)));
            if (!p) continue;
            all.push_back(p.get());
            kept->push_back(std::move(p));
        }
    }
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

struct JobPage {
    int32_t masterSpread = -1;  // -1: a document page
    int32_t index = 0;
};

class PrintJob final : public IPrintJob {
public:
    explicit PrintJob(const UIDRef& document) : document_(document) {}
    UIDRef GetDocument() const override { return document_; }
    void ResetPageSet() override { pages_.clear(); }
    bool SelectPage(int32_t index) override {
        const std::size_t count = layout::DocumentPages(document_.GetDataBase()).size();
        if (index < 0 || std::size_t(index) >= count) return false;
        pages_.push_back(JobPage{-1, index});
        return true;
    }
    bool SelectMasterPage(int32_t masterSpread, int32_t index) override {
        IDataBase* db = document_.GetDataBase();
        const std::vector<UID> masters = layout::MasterSpreads(db);
        if (masterSpread < 0 || std::size_t(masterSpread) >= masters.size()) return false;
        const std::size_t count = layout::PagesOf(db, masters[std::size_t(masterSpread)]).size();
        if (index < 0 || std::size_t(index) >= count) return false;
        pages_.push_back(JobPage{masterSpread, index});
        return true;
    }
    int32_t CountSelectedPages() const override { return static_cast<int32_t>(pages_.size()); }
    std::vector<JobPage>& Pages() { return pages_; }

private:
    UIDRef document_;
    std::vector<JobPage> pages_;
};

// The page a job entry names, as the document stands now.
UID PageOf(IDataBase* db, const JobPage& entry) {
    std::vector<UID> pages;
    if (entry.masterSpread < 0) {
        pages = layout::DocumentPages(db);
    } else {
        const std::vector<UID> masters = layout::MasterSpreads(db);
        if (std::size_t(entry.masterSpread) < masters.size())
            pages = layout::PagesOf(db, masters[std::size_t(entry.masterSpread)]);
    }
    return entry.index >= 0 && std::size_t(entry.index) < pages.size() ? pages[std::size_t(entry.index)] : kInvalidUID;
}

}  // namespace

PrintCommand::PrintCommand(const UIDRef& document, const PrintData& data) : document_(document), data_(data) {}

void PrintCommand::SetEps(const PMReal bleeds[4]) {
    eps_ = true;
    for (int i = 0; i < 4; ++i) bleeds_[i] = bleeds ? bleeds[i] : 0;
}

int32_t PrintCommand::Fail(int32_t code, const std::string& why) {
    error_ = why;
    SetGlobalErrorCode(code);
    return code;
}

int32_t PrintCommand::Run() {
    error_.clear();
    warnings_.clear();
    printed_ = 0;
    IDataBase* db = document_.GetDataBase();
    if (!db) return Fail(kFailure, "no document to print");

    std::vector<InterfacePtr<IPrintSetupProvider>> keptSetup;
    std::vector<InterfacePtr<IPrintInsertPSProcProvider>> keptInsert;
    std::vector<InterfacePtr<IPrintDataHelperStrategy>> keptStrategies;
    const std::vector<IPrintSetupProvider*> setup =
        Providers(kPrintSetupService, IID_IPRINTSETUPPROVIDER, setup_, &keptSetup);
    const std::vector<IPrintInsertPSProcProvider*> inserters =
        Providers(kPrintInsertPSProcService, IID_IPRINTINSERTPSPROCPROVIDER, insert_, &keptInsert);
    const std::vector<IPrintDataHelperStrategy*> strategies =
        Providers(kPrintDataHelperStrategyService, IID_IPRINTDATAHELPERSTRATEGY, strategies_, &keptStrategies);
    auto each = [&](auto&& hook) {
        int16_t answer = 0;
        for (IPrintSetupProvider* p : setup) {
            int16_t status = 0;
            hook(p, &status);
            if (status == 1) answer = 1;
        }
        return answer;
    };

    const bool dialogs = uiFlags_ != kPrintNoDialogs;
    const ProgressSuspension suspension(!dialogs);
    each([&](IPrintSetupProvider* p, int16_t* s) { p->PreparePrintData(s, &data_); });
    if (dialogs && !RunPrintDialog(&data_, strategies)) {
        each([&](IPrintSetupProvider* p, int16_t* s) { p->EndPrint(s, &data_); });
        error_ = "the print was cancelled";
        return kPrintUserCancelled;
    }
    each([&](IPrintSetupProvider* p, int16_t* s) { p->ApplyPrintData(s, &data_); });

    PrintJob job(document_);
    const std::size_t documentPages = layout::DocumentPages(db).size();
    if (data_.pageList.empty()) {
        for (std::size_t i = 0; i < documentPages; ++i) job.SelectPage(int32_t(i));
    } else {
        for (int32_t index : data_.pageList) job.Pages().push_back(JobPage{-1, index});
    }
    const std::vector<JobPage> fromData = job.Pages();
    if (each([&](IPrintSetupProvider* p, int16_t* s) { p->CollectPrintJob(s, &data_, &job); }) != 1)
        job.Pages() = fromData;
    std::vector<JobPage> pages = job.Pages();
    if (eps_ && pages.size() > 1) pages.resize(1);

    auto end = [&](int32_t code, const std::string& why) {
        each([&](IPrintSetupProvider* p, int16_t* s) { p->EndPrint(s, &data_); });
        return code == kSuccess ? kSuccess : Fail(code, why);
    };
    if (pages.empty()) return end(kFailure, "there is no page to print");
    if (data_.outputFile.empty() || !data_.printToFile)
        return end(kFailure, "printing needs an output file: no printer is available to the host");

    each([&](IPrintSetupProvider* p, int16_t* s) { p->StartPrint(s, &data_); });

    ps::PsWriterOptions options;
    options.eps = eps_;
    options.completeFonts = completeFonts_;
    if (InterfacePtr<IDocument> document = layout::Query<IDocument>(db, db->GetRootUID(), IID_IDOCUMENT))
        options.title = document->GetDocumentName().GetUTF8String();
    std::string why;
    std::unique_ptr<ps::PsWriter> writer = ps::PsWriter::OpenFile(
        data_.outputFile, options,
        [&](int32_t kind, int32_t flag, PostScriptStream* stream) {
            for (IPrintInsertPSProcProvider* p : inserters) {
                int16_t handled = 0;
                p->InsertPSProc(&handled, kind, flag, stream);
            }
        },
        &why);
    if (!writer) return end(kPostScriptWriteError, "the PostScript file cannot be written: " + why);

    ps::PsPort port(*writer);
    port.SetGhostscript(ghostscript_);
    DispatchingDrawHook hook(SessionDrawEventDispatcher(), UIDRef(), true);
    hook.SetPostScriptPort(writer->Stream());
    RangeProgressBar progress(PMString(eps_ ? "Exporting EPS" : "Printing"), 0, int32_t(pages.size()), true);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (progress.WasCancelled()) {
            // The writer, destroyed unclosed, leaves no file.
            each([&](IPrintSetupProvider* p, int16_t* s) { p->EndPrint(s, &data_); });
            error_ = "the print was cancelled";
            return kPrintUserCancelled;
        }
        each([&](IPrintSetupProvider* p, int16_t* s) { p->NotePrintPage(s, &data_, int32_t(i + 1)); });
        // The page is looked up only now: the hook may have changed the
        // document's pages.
        const UID page = PageOf(db, pages[i]);
        if (page == kInvalidUID) {
            return end(kFailure, "page index " + std::to_string(pages[i].index) + " is not a page of the document");
        }
        const PMRect size = layout::PathBox(db, page);
        writer->BeginPage(size.Width(), size.Height(), eps_ ? bleeds_ : nullptr);
        hook.SetPage(UIDRef(db, page));
        PageRenderer renderer(db, &port, &hook, render_);
        renderer.RenderPage(page);
        warnings_.insert(warnings_.end(), renderer.Warnings().begin(), renderer.Warnings().end());
        writer->EndPage();
        ++printed_;
        each([&](IPrintSetupProvider* p, int16_t* s) { p->EndPageRollBack(s, &data_); });
        progress.SetPosition(int32_t(i + 1));
    }
    each([&](IPrintSetupProvider* p, int16_t* s) { p->EndPageKeep(s, &data_); });
    const bool closed = writer->Close(&why);
    warnings_.insert(warnings_.end(), writer->Warnings().begin(), writer->Warnings().end());
    if (!closed) return end(kPostScriptWriteError, "the PostScript file cannot be written: " + why);
    return end(kSuccess, {});
}

}  // namespace host::print
