/*
 * Runs one PDF export from start to finish: it gathers the set-up providers, opens the writer,
 * renders the page list in order and closes the file. Providers can turn down single pages, and
 * the document parts they build are written along the way as records close. Errors before the
 * begin event return at once, while errors inside the page loop leave it by a break, so that the
 * end calls still run.
 */
#include "PdfExportCommand.h"

#include "DrawEventDispatcher.h"
#include "FormXObjectHook.h"
#include "GlobalErrorCode.h"
#include "IProgressService.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PdfPageExport.h"
#include "RangeProgressBar.h"

namespace host::pdf {
namespace {

// Suspends the session's progress display for its life when asked to.
class ProgressSuspension {
public:
    // When nothing is to be suspended the pointer stays null, and the destructor then resumes
    // nothing. Otherwise each return from Run after this point resumes the display.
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

}  // namespace

PdfExportCommand::PdfExportCommand(const UIDRef& document, const PDFExportSettings& settings)
    : document_(document), settings_(settings.BoundTo(document)) {}

int32_t PdfExportCommand::DocumentPageIndexAt(int32_t position) const {
    if (position < 0 || std::size_t(position) >= pageList_.size()) return -1;
    return pageList_[std::size_t(position)];
}

// The first reason stays in failure_, while later ones are only added to the warnings. Answering
// kFailure lets callers return the call directly.
int32_t PdfExportCommand::Fail(const std::string& why) {
    warnings_.push_back(why);
    if (failure_.empty()) failure_ = why;
    SetGlobalErrorCode(kFailure);
    return kFailure;
}

// The loop does not stop at a 0: the remaining providers still get the event, and a single 0
// decides the answer.
int32_t PdfExportCommand::Send(const std::vector<IPDFExportSetupProvider*>& providers, int32_t kind, int32_t index) {
    int32_t answer = 1;
    for (IPDFExportSetupProvider* p : providers)
        if (p->HandleExportEvent(this, kind, index) == 0) answer = 0;
    return answer;
}

int32_t PdfExportCommand::Run() {
    cancelled_ = false;
    written_ = 0;
    failure_.clear();
    IDataBase* db = document_.GetDataBase();
    if (!db) return Fail("no document to export");
    if (output_.empty()) return Fail("no output file");

    // The registry's providers, then the added ones; the registry keeps its
    // per-session objects alive.
    std::vector<InterfacePtr<IPDFExportSetupProvider>> found;
    std::vector<IPDFExportSetupProvider*> providers;
    if (InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY); registry) {
        const int32_t count = registry->GetProviderCount(kPDFExportSetupService);
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<IPDFExportSetupProvider> p(static_cast<IPDFExportSetupProvider*>(
                registry->QueryProvider(kPDFExportSetupService, i, IID_IPDFEXPORTSETUPPROVIDER)));
            if (p) {
                // The raw pointer is taken before p is moved from; found holds the reference until
                // Run returns.
                providers.push_back(p.get());
                found.push_back(std::move(p));
            }
        }
    }
    providers.insert(providers.end(), added_.begin(), added_.end());

    WriterOptions options = OptionsForDocument(db, settings_);
    if (!name_.IsEmpty()) options.title = name_.GetUTF8String();
    std::string error;
    // Opened before the begin event, so a file that cannot be opened returns without providers
    // having seen a begin that gets no end.
    std::unique_ptr<PdfWriter> writer = PdfWriter::OpenFile(output_, options, &error);
    if (!writer) return Fail(error);

    const ProgressSuspension suspension(!showProgress_);
    const int32_t count = static_cast<int32_t>(pageList_.size());
    RangeProgressBar progress(PMString("Exporting PDF"), 0, 10 * count, true);
    DispatchingDrawHook hook(SessionDrawEventDispatcher(), UIDRef(), true);
    const bool forms = formProvider_ && formProvider_->IsProviderActive();
    std::unique_ptr<FormXObjectHook> formHook;
    RecordingPort recorder;
    // Drawings are recorded only when there are both an active form provider and a preparation
    // object to keep them in.
    RecordingPort* recording = forms && preparation_ ? &recorder : nullptr;
    if (forms) {
        // The form hook is given the dispatching hook and is passed to ExportPage in its place.
        // Without a registry the export counts as number 1.
        formHook = std::make_unique<FormXObjectHook>(*writer, formProvider_, registry_, &hook,
                                                     registry_ ? registry_->BeginExport() : 1, preparation_,
                                                     recording);
        formProvider_->BeginFormXObjectExport(registry_);
    }

    // Maps a page-list position to the writer's page index, with -1 for a position not written. If
    // the second of three entries is turned down, the result is 0, -1, 1.
    std::vector<int32_t> writtenAt(pageList_.size(), -1);
    bool failed = false;
    Send(providers, kPDFExportBeginEvent, -1);
    // Page dictionaries wait for their document-part back-references only
    // when the export builds parts; otherwise each is written as it ends.
    if (parts_.On()) writer->KeepPageDictionaries();
    for (int32_t i = 0; i < count; ++i) {
        if (progress.WasCancelled()) {
            cancelled_ = true;
            break;
        }
        // A page turned down is only left out: the loop still writes closed records and moves the
        // progress on.
        if (Send(providers, kPDFExportPageEvent, i) != 0) {
            // The page is looked up only now: the provider may have changed
            // the document's pages.
            const std::vector<UID> pages = host::layout::DocumentPages(db);
            const int32_t index = pageList_[std::size_t(i)];
            if (index < 0 || std::size_t(index) >= pages.size()) {
                Fail("page index " + std::to_string(index) + " is not a page of the document");
                failed = true;
                break;
            }
            const UID page = pages[std::size_t(index)];
            hook.SetPage(UIDRef(db, page));
            if (formHook) {
                const PMRect size = host::layout::PathBox(db, page);
                PMReal b[4];
                settings_.EffectiveBleeds(b);
                // Here y runs downwards, so the top bleed is subtracted and the bottom one added,
                // unlike in PageBoxes. With bleeds of 9 all round, a 100 by 200 page gives -9, -9,
                // 109, 209.
                formHook->BeginPage(index, PMRect(-b[2], -b[0], size.Width() + b[3], size.Height() + b[1]));
            }
            RenderOptions render;
            render.omitEPS = settings_.omitEPS;
            render.omitPictures = settings_.omitTIFF;
            if (!ExportPage(*writer, db, page, settings_, &warnings_,
                            formHook ? static_cast<DrawEventHook*>(formHook.get()) : &hook, render, recording)) {
                // A write that failed (a full disk) says so; a page that
                // could not be drawn has said why in the warnings.
                Fail(!writer->Ok() ? writer->Error() : "page " + std::to_string(index + 1) + " could not be exported");
                failed = true;
                break;
            }
            // Counted only after the page succeeded, so the indices in writtenAt have no gaps.
            writtenAt[std::size_t(i)] = written_++;
        }
        // Records closed by now are written with their pages.
        parts_.WriteClosedLeaves(*writer, writtenAt);
        progress.SetPosition(10 * (i + 1));
    }
    // Sent before the parts are finished below, so node names, and metadata for nodes not yet
    // written, can still be set by a provider in this event.
    Send(providers, kPDFExportEndEvent, -1);
    // Pairs with BeginFormXObjectExport after a failure or a cancel too.
    if (forms) formProvider_->EndFormXObjectExport(registry_);

    if (failed) return kFailure;  // the writer, destroyed unclosed, leaves no file
    if (written_ == 0 && !cancelled_) return Fail("no page was exported: a PDF file needs one page at least");
    // The remaining parts add objects and a catalogue entry, so they have to be written before the
    // writer closes.
    parts_.Write(*writer, writtenAt);
    warnings_.insert(warnings_.end(), writer->Warnings().begin(), writer->Warnings().end());
    if (!writer->Close(&error)) return Fail(error);
    return kSuccess;
}

}  // namespace host::pdf
