// The host's document (IDocument on kDocBoss). Its workspace and page set-up
// are stored with the document; its file and window belong to the open
// document and come from the document manager.
#pragma once

#include "CPMUnknown.h"
#include "IDocument.h"
#include "IPMStream.h"

namespace host {

class DocumentImpl : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetDocWorkSpace() const override;
    IDataBase* GetDocumentDataBase() const override;
    PMString GetDocumentName() const override;
    void SetDocumentName(const PMString& name) override;
    IDFile GetDocumentFile() const override;
    bool IsNeverSaved() const override;
    bool IsModified() const override;
    bool IsShownInWindow() const override;
    const NewDocumentSettings& GetPageSetup() const override { return setup_; }
    int32_t GetPageCount() const override;

    // Set while the document is made.
    void SetUp(UID workspace, const NewDocumentSettings& setup);

    void ReadWrite(IPMStream* stream, ImplementationID id);

private:
    UID workspace_;
    NewDocumentSettings setup_;
};

}  // namespace host
