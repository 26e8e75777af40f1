// IDocumentList: the open documents of the session, on the application:
//
//   InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
//   InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
//
// Documents are listed in the order they were opened. The list's subject is
// the application's (ISubject on the same boss): for protocol 3585 its
// observers get change 3594, with the document as the changer, when a
// document opens or closes and when the front document changes (a closed
// document is out of the list by then). The front document is the one
// opened, made or activated last that is still open.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLIST;

    virtual int32_t GetDocCount() const = 0;
    // The document at `index` (one reference), or null outside the list.
    virtual IDocument* GetNthDoc(int32_t index) const = 0;
    // The first open document of that name (one reference), or null.
    virtual IDocument* FindDocByName(const PMString& name) const = 0;
    // The open document kept in that file (one reference), or null.
    virtual IDocument* FindDocByFile(const IDFile& file) const = 0;
    virtual bool IsFileOpen(const IDFile& file) const = 0;
    // Makes `doc` the front document; false when it is not open.
    virtual bool ActivateDocument(const UIDRef& doc) = 0;
};
