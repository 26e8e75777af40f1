// IDocumentSignalData: what a document signal concerns, on the signal
// object a responder receives (query it from the ISignalMgr).
//
// The document is in the data of every signal once it exists: from "during
// new" and "during open" on, for save, save as, save a copy, revert and
// "before close". In "before new" and "before open" it is nil; in "after
// close" it names the document that was closed (its database is gone, so
// compare it, never look into it). The file is the one the operation
// concerns: the file opened, saved to, copied to or reverted from; empty
// for a document that has never been saved.
#pragma once

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocumentSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTSIGNALDATA;

    virtual UIDRef GetDocument() const = 0;
    virtual IDFile GetFile() const = 0;
};
