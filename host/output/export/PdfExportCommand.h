// PdfExportCommand: the PDF export command (kPDFExportCmdID), made per run.
//
// It takes a copy of the session's PDF export settings bound to the
// document, an output file, a page list of document page indices (written in
// list order, repeats included), the document name and whether progress is
// shown. Run is synchronous:
// - every set-up provider (the service registry's under
//   kPDFExportSetupService, then those added) gets the begin event, then
//   the page event of each list entry; a page is rendered only after every
//   provider has returned, from the document as it stands then, and only
//   when none answered 0; the end event comes last, also after a stop or a
//   cancel;
// - the pages pass the session's draw-event dispatcher with the output flag;
// - with an active form-XObject provider, its groups are written as form
//   XObjects (FormXObjectHook.h), once per ID and file; with the job's
//   preparation object, a form an earlier export of the job wrote is written
//   from the drawing kept there;
// - a Cancel pressed on its progress bar ("Exporting PDF", 0..10 x pages)
//   stops the export after the current page and sets WasCancelled; the
//   pages written so far are kept in the file;
// - without progress, the session's progress display is suspended around it;
// - failure sets the global error code and answers it; the file is left
//   out then, and Failure says why: a write that failed stops the export at
//   that page with "cannot write PATH: REASON".
#pragma once

#include <string>
#include <vector>

#include "HostExport.h"
#include "IPDFExport.h"
#include "IPDFFormXObjectProvider.h"
#include "PDFFormXObjectRegistry.h"
#include "IPDFExportSetupProvider.h"
#include "PDFExportSettings.h"
#include "PMString.h"
#include "PdfDocumentParts.h"
#include "PdfPreparation.h"

namespace host::pdf {

class HOST_API PdfExportCommand : public IPDFExport {
public:
    PdfExportCommand(const UIDRef& document, const PDFExportSettings& settings);

    void SetOutputFile(const std::string& path) { output_ = path; }
    void SetPageList(std::vector<int32_t> pages) { pageList_ = std::move(pages); }
    // The page list back from the export (the command's is empty then).
    std::vector<int32_t> TakePageList() { return std::move(pageList_); }
    void SetDocumentName(const PMString& name) { name_ = name; }
    void SetShowProgress(bool show) { showProgress_ = show; }
    // A provider called after the registry's (not owned).
    void AddSetupProvider(IPDFExportSetupProvider* provider) { added_.push_back(provider); }
    // The form-XObject provider and the job's registry (neither owned).
    void SetFormXObjectProvider(IPDFFormXObjectProvider* provider, PDFFormXObjectRegistry* registry) {
        formProvider_ = provider;
        registry_ = registry;
    }
    // The job's preparation object (not owned): the forms' drawings are kept
    // in it, and forms it keeps are written from it.
    void SetPreparation(PdfPreparation* preparation) { preparation_ = preparation; }

    // Answers the global error code (0 on success, also when cancelled).
    int32_t Run();
    bool WasCancelled() const { return cancelled_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Why Run failed (the first reason); empty after a run that did not.
    const std::string& Failure() const { return failure_; }

    // IPDFExport
    UIDRef GetDocument() const override { return document_; }
    const std::vector<int32_t>& GetPageList() const override { return pageList_; }
    int32_t DocumentPageIndexAt(int32_t position) const override;
    int32_t PagesWritten() const override { return written_; }
    IPDFDocumentParts* GetDocumentParts() override { return &parts_; }

private:
    int32_t Fail(const std::string& why);
    int32_t Send(const std::vector<IPDFExportSetupProvider*>& providers, int32_t kind, int32_t index);

    UIDRef document_;
    PDFExportSettings settings_;
    std::string output_;
    std::vector<int32_t> pageList_;
    PMString name_;
    bool showProgress_ = true;
    std::vector<IPDFExportSetupProvider*> added_;
    IPDFFormXObjectProvider* formProvider_ = nullptr;
    PDFFormXObjectRegistry* registry_ = nullptr;
    PdfPreparation* preparation_ = nullptr;
    PdfDocumentParts parts_;
    bool cancelled_ = false;
    int32_t written_ = 0;
    std::vector<std::string> warnings_;
    std::string failure_;
};

}  // namespace host::pdf
