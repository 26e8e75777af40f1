// IDocument: a document, the root object of its database (interface 0xE02).
//
// Reach it from anything in the document: the root UID of the object's
// database. The document names its workspace (where document settings and
// the document store live) and knows its file. Its name is the file's name,
// "Untitled" while it has never been saved.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "NewDocumentSettings.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENT;

    virtual UIDRef GetDocWorkSpace() const = 0;
    virtual IDataBase* GetDocumentDataBase() const = 0;
    virtual PMString GetDocumentName() const = 0;
    // Names a document that has never been saved (an empty name gives back
    // "Untitled"); once saved, the document takes its file's name.
    virtual void SetDocumentName(const PMString& name) = 0;
    // The file it was opened from or last saved to; empty when it has never
    // been saved.
    virtual IDFile GetDocumentFile() const = 0;
    virtual bool IsNeverSaved() const = 0;
    virtual bool IsModified() const = 0;
    // Whether the document is shown in a layout window.
    virtual bool IsShownInWindow() const = 0;

    // The page set-up the document was made with.
    virtual const NewDocumentSettings& GetPageSetup() const = 0;
    // How many document pages it has now (master pages not counted).
    virtual int32_t GetPageCount() const = 0;
};
