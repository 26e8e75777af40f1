// The PDF export as a command class (kPDFExportCmdBoss): its data
// (IPDFExportCmdData), its page output with the job's preparation object
// (IPDFPageOutput) and the command that runs the export (PdfExportCommand)
// over them.
#include "CPMUnknown.h"
#include "Command.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IPDFExportCmdData.h"
#include "IPDFPageOutput.h"
#include "IPDFPreparation.h"
#include "InterfacePtr.h"
#include "PdfExportCommand.h"
#include "PdfPreparation.h"
#include "PlugInRegistration.h"

namespace host::pdf {
namespace {

// Holds the inputs and the results of an export side by side. The setters only store; Run hands
// the inputs to an exporter and overwrites the results, which show their defaults until then.
// Inputs stay in place afterwards, so another Run would use the same providers again.
class PDFExportCmdData : public CPMUnknown<IPDFExportCmdData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetDocument(const UIDRef& document) override { document_ = document; }
    UIDRef GetDocument() const override { return document_; }
    void SetSettings(const PDFExportSettings& settings) override { settings_ = settings; }
    const PDFExportSettings& GetSettings() const override { return settings_; }
    void SetOutputFile(const IDFile& file) override { file_ = file; }
    const IDFile& GetOutputFile() const override { return file_; }
    void SetPageList(const std::vector<int32_t>& pages) override { pages_ = pages; }
    const std::vector<int32_t>& GetPageList() const override { return pages_; }
    void SetDocumentName(const PMString& name) override { name_ = name; }
    void SetShowProgress(bool show) override { showProgress_ = show; }
    void AddSetupProvider(IPDFExportSetupProvider* provider) override {
        // Null is dropped here, so Run can pass on the list without checking. The order of adding
        // is kept.
        if (provider) providers_.push_back(provider);
    }
    void SetFormXObjectProvider(IPDFFormXObjectProvider* provider, PDFFormXObjectRegistry* registry) override {
        formProvider_ = provider;
        registry_ = registry;
    }
    bool WasCancelled() const override { return cancelled_; }
    int32_t PagesWritten() const override { return written_; }
    const std::vector<std::string>& GetWarnings() const override { return warnings_; }
    const std::string& GetFailure() const override { return failure_; }

    // The export over these inputs; its results are kept here.
    int32_t Run(PdfPreparation* preparation) {
        PdfExportCommand exporter(document_, settings_);
        exporter.SetOutputFile(file_.GetPath());
        // Lent to the export and taken back: a long job's list is held once.
        exporter.SetPageList(std::move(pages_));
        exporter.SetDocumentName(name_);
        exporter.SetShowProgress(showProgress_);
        for (IPDFExportSetupProvider* p : providers_) exporter.AddSetupProvider(p);
        exporter.SetFormXObjectProvider(formProvider_, registry_);
        exporter.SetPreparation(preparation);
        const int32_t code = exporter.Run();
        // Has to follow Run, which works on the moved list. Until this line pages_ is in a
        // moved-from state, so GetPageList does not give the page list while the export is
        // running.
        pages_ = exporter.TakePageList();
        // The exporter is local to this call, so its results are copied out before it goes.
        cancelled_ = exporter.WasCancelled();
        written_ = exporter.PagesWritten();
        warnings_ = exporter.Warnings();
        failure_ = exporter.Failure();
        return code;
    }

private:
    UIDRef document_;
    PDFExportSettings settings_;
    IDFile file_;
    std::vector<int32_t> pages_;
    PMString name_;
    bool showProgress_ = true;
    // Plain pointers without a reference of their own: the providers and the registry have to
    // outlive the run.
    std::vector<IPDFExportSetupProvider*> providers_;
    IPDFFormXObjectProvider* formProvider_ = nullptr;
    PDFFormXObjectRegistry* registry_ = nullptr;
    bool cancelled_ = false;
    int32_t written_ = 0;
    std::vector<std::string> warnings_;
    std::string failure_;
};

// Holds the pages of the output and one counted reference to a preparation object, made on first
// request or set from outside. Setting the same object on several outputs lets their exports share
// the forms kept in it.
class PDFPageOutput : public CPMUnknown<IPDFPageOutput> {
public:
    using CPMUnknown::CPMUnknown;

    void SetPageUIDs(const UIDList& pages) override { pages_ = pages; }
    const UIDList& GetPageUIDs() const override { return pages_; }
    IPDFPreparation* QueryPreparation() override {
        // The page list is handed over only when the object is created here, so SetPageUIDs has to
        // come before the first query. A later change does not reach the object.
        if (!preparation_) {
            preparation_.reset(CreateObject2<IPDFPreparation>(kPDFPreparationBoss));
            if (PdfPreparation* own = PdfPreparation::Of(preparation_.get())) own->SetPages(pages_);
        }
        // This reference belongs to the caller, who has to release it; the member keeps its own.
        // The result is null if the object could not be created.
        if (preparation_) preparation_->AddRef();
        return preparation_.get();
    }
    void SetPreparation(IPDFPreparation* preparation) override {
        // The new reference is taken before reset gives up the old one, so setting the object
        // already held cannot destroy it in between. Null just lets go of the current one.
        if (preparation) preparation->AddRef();
        preparation_.reset(preparation);
    }
    // The preparation object the export uses, when it is the host's.
    PdfPreparation* Preparation() const { return PdfPreparation::Of(preparation_.get()); }

private:
    UIDList pages_;
    InterfacePtr<IPDFPreparation> preparation_;
};

class PDFExportCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Export PDF"); }
    // Exporting changes no document: nothing of it is an undo step.
    Undoability GetUndoability() const override { return kAutoUndo; }
    void SetUpTarget() override {
        InterfacePtr<IPDFExportCmdData> data(this, IID_IPDFEXPORTCMDDATA);
        // The target is the database of the document to export, or null when the command has no
        // data interface.
        SetTarget(data ? data->GetDocument().GetDataBase() : nullptr);
    }

    void Do() override {
        InterfacePtr<IPDFExportCmdData> data(this, IID_IPDFEXPORTCMDDATA);
        InterfacePtr<IPDFPageOutput> output(this, IID_IPDFPAGEOUTPUT);
        // Run belongs to the class, not to the interface, so the concrete type is needed. Missing
        // data or another implementation of the interface ends the command with kFailure before
        // anything is exported.
        auto* own = dynamic_cast<PDFExportCmdData*>(data.get());
        if (!own) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        auto* pageOutput = dynamic_cast<PDFPageOutput*>(output.get());
        // Uses the preparation object that an earlier QueryPreparation or SetPreparation left in
        // the page output; the command does not create one itself.
        own->Run(pageOutput ? pageOutput->Preparation() : nullptr);
    }
};

REGISTER_IMPLEMENTATION(PDFExportCmdData, kPDFExportCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(PDFPageOutput, kPDFPageOutputImpl.Get());
REGISTER_IMPLEMENTATION(PDFExportCmd, kPDFExportCmdImpl.Get());

}  // namespace
}  // namespace host::pdf
