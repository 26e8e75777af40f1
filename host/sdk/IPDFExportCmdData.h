// IPDFExportCmdData: the inputs of the PDF export command (kPDFExportCmdBoss,
// PDFExportIDs.h) and the indicators it leaves.
//
//   InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
//   InterfacePtr<IPDFExportCmdData> data(cmd, IID_IPDFEXPORTCMDDATA);
//   data->SetDocument(document);
//   data->SetSettings(prefs->Get());     // a copy of the session's settings
//   data->SetOutputFile(IDFile(path));
//   data->SetPageList({0, 0, 1});        // list order, repeats included
//   CmdUtils::ProcessCommand(cmd);       // synchronous
//   if (data->WasCancelled()) ...
//
// Contract:
// - The settings are a copy, bound to the document when the command runs;
//   later changes of the session's settings do not reach it.
// - The export calls the set-up providers and draw-event handlers at their
//   points (IPDFExportSetupProvider.h, DrawEventDispatcher.h); with a
//   form-XObject provider and the job's registry (neither owned, both
//   outliving the command) it writes the provider's groups as form XObjects.
// - With progress shown, a Cancel pressed on its bar stops the export after
//   the current page and sets WasCancelled; without progress the session's
//   progress display is suspended around the export.
// - Failure (no document, no output file, a page index outside the document,
//   a file that cannot be written) sets the global error code; no file is
//   left then. GetFailure says why ("cannot write PATH: REASON" for a write
//   that failed: a full disk, a size limit, a refused folder), and so do
//   the warnings. A cancel is no failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PDFExportIDs.h"
#include "PDFExportSettings.h"
#include "PMString.h"
#include "UIDRef.h"

class IPDFExportSetupProvider;
class IPDFFormXObjectProvider;
class PDFFormXObjectRegistry;

class IPDFExportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFEXPORTCMDDATA;

    virtual void SetDocument(const UIDRef& document) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual void SetSettings(const PDFExportSettings& settings) = 0;
    virtual const PDFExportSettings& GetSettings() const = 0;
    virtual void SetOutputFile(const IDFile& file) = 0;
    virtual const IDFile& GetOutputFile() const = 0;
    // Document page indices (from 0), written in list order.
    virtual void SetPageList(const std::vector<int32_t>& pages) = 0;
    virtual const std::vector<int32_t>& GetPageList() const = 0;
    virtual void SetDocumentName(const PMString& name) = 0;
    // The show-user-interface option: the progress bar ("Exporting PDF").
    virtual void SetShowProgress(bool show) = 0;
    // A provider called after the service registry's (not owned).
    virtual void AddSetupProvider(IPDFExportSetupProvider* provider) = 0;
    virtual void SetFormXObjectProvider(IPDFFormXObjectProvider* provider, PDFFormXObjectRegistry* registry) = 0;

    // After the command: the export-cancelled indicator, the pages written
    // and what went wrong.
    virtual bool WasCancelled() const = 0;
    virtual int32_t PagesWritten() const = 0;
    virtual const std::vector<std::string>& GetWarnings() const = 0;
    // Why the export failed; empty when it did not.
    virtual const std::string& GetFailure() const = 0;
};
