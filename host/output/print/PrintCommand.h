// PrintCommand: a print of a document to a PostScript file, made per run
// (the print command class and the EPS export run over it).
//
// Run is synchronous:
// - the set-up providers (the service registry's under kPrintSetupService,
//   then those added) get their hooks in the order IPrintSetupProvider.h
//   gives; with dialogs the headless print dialog comes after the first
//   hook (its Cancel ends the print with kPrintUserCancelled and writes
//   nothing) and changes no setting a print-data helper strategy claims;
// - the pages are those the page-list hook selected when a provider
//   answered 1 there, else the print data's page list, else every document
//   page; each is rendered after its NotePrintPage hook, from the document
//   as it stands then, through the session's draw-event dispatcher with the
//   output flag and the PostScript output port;
// - the insertion providers (kPrintInsertPSProcService, then those added)
//   are called at every section of the stream (PsWriter.h);
// - its progress bar ("Printing", one step a page) can be cancelled: the
//   print stops before the next page with kPrintUserCancelled and leaves no
//   file; without dialogs the session's progress display is suspended;
// - the file is closed before Run returns. A file that cannot be written
//   gives kPostScriptWriteError, other failures kFailure, both set as the
//   global error code with the reason in ErrorText; nothing is left then.
#pragma once

#include <string>
#include <vector>

#include "HostExport.h"
#include "IPrintDataHelperStrategy.h"
#include "IPrintInsertPSProcProvider.h"
#include "IPrintSetupProvider.h"
#include "PageRenderer.h"
#include "PrintData.h"
#include "UIDRef.h"

namespace host::print {

class HOST_API PrintCommand {
public:
    PrintCommand(const UIDRef& document, const PrintData& data);

    void SetUIFlags(int32_t flags) { uiFlags_ = flags; }
    // Providers called after the registry's (not owned).
    void AddSetupProvider(IPrintSetupProvider* p) { setup_.push_back(p); }
    void AddInsertProvider(IPrintInsertPSProcProvider* p) { insert_.push_back(p); }
    void AddStrategy(IPrintDataHelperStrategy* s) { strategies_.push_back(s); }
    // EPS: one page (the first selected), its box grown by `bleeds` (top,
    // bottom, left, right).
    void SetEps(const PMReal bleeds[4]);
    // Type 1 fonts go in whole instead of cut down to the glyphs shown.
    void SetCompleteFonts(bool complete) { completeFonts_ = complete; }
    void SetRenderOptions(const RenderOptions& options) { render_ = options; }
    void SetGhostscript(const std::string& program) { ghostscript_ = program; }

    int32_t Run();
    const PrintData& GetPrintData() const { return data_; }
    const std::string& ErrorText() const { return error_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    int32_t PagesPrinted() const { return printed_; }

private:
    int32_t Fail(int32_t code, const std::string& why);

    UIDRef document_;
    PrintData data_;
    int32_t uiFlags_ = 255;
    std::vector<IPrintSetupProvider*> setup_;
    std::vector<IPrintInsertPSProcProvider*> insert_;
    std::vector<IPrintDataHelperStrategy*> strategies_;
    bool eps_ = false;
    bool completeFonts_ = false;
    PMReal bleeds_[4] = {0, 0, 0, 0};
    RenderOptions render_;
    std::string ghostscript_ = "gs";
    std::string error_;
    std::vector<std::string> warnings_;
    int32_t printed_ = 0;
};

// The host's print dialog, headless: a UI script answers it; unanswered it
// keeps `data`. False when cancelled. A setting for which `controlled`
// answers true is left as it was.
HOST_API bool RunPrintDialog(PrintData* data, const std::vector<IPrintDataHelperStrategy*>& strategies);

}  // namespace host::print
