// IDocumentUtils: making and opening documents, and their file handler
// (interface 0x15F, on the session).
//
// New and open raise the document signals (before, during, after) and make
// the document the front document. A file that is not a document of this
// application, or a damaged one, is refused: the call fails, nothing is
// opened, and GetLastErrorMessage says which file and why.
#pragma once

#include <cstdint>
#include "HostConstants.h"
#include "IDFile.h"
#include "IDocFileHandler.h"
#include "IPMUnknown.h"
#include "NewDocumentSettings.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTUTILS;

    // The handler for `doc` (one reference), or null when it is not open.
    virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& doc) = 0;
    // Makes a new document (no window); answers the global error code.
    virtual int32_t CreateNewDocument(const NewDocumentSettings& settings, int32_t uiFlags, UIDRef* doc) = 0;
    // Opens a document file; with `window` it is shown in a layout window.
    virtual int32_t OpenDocument(const IDFile& file, int32_t uiFlags, bool window, UIDRef* doc) = 0;
    // Why the last document operation failed; empty after one that worked.
    virtual PMString GetLastErrorMessage() const = 0;
};
