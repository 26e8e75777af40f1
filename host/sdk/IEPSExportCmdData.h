// IEPSExportCmdData: the inputs of the EPS export command (kEPSExportCmdBoss,
// PrintIDs.h): the document and the output file (one file, one page, as the
// EPS export preferences say: EPSExport.h), and the page-item selection
// setting, kept as given (the page is exported whatever it says; callers
// clear it). A failing export leaves the global error code 1 and the
// reason in GetErrorText.
#pragma once

#include <string>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PrintIDs.h"
#include "UIDRef.h"

class IEPSExportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTCMDDATA;

    virtual void SetDocument(const UIDRef& document) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual void SetOutputFile(const IDFile& file) = 0;
    virtual const IDFile& GetOutputFile() const = 0;
    virtual void SetPageItemSelection(bool selection) = 0;
    virtual bool GetPageItemSelection() const = 0;
    virtual const std::string& GetErrorText() const = 0;
};
