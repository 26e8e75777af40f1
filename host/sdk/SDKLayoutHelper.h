// SDKLayoutHelper: the sample helper that opens, saves and closes documents
// through the host's document utilities. Made on the stack for one task.
//
// Each call answers the host's global error code afterwards (0 success), or
// 1 when the document utilities or the document's file handler are missing.
// No dialog is shown; callers decide what to tell the user.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IDFile.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

class SDKLayoutHelper {
public:
    SDKLayoutHelper() = default;
    virtual ~SDKLayoutHelper() = default;

    // Opens a document file, without a window unless asked.
    int32_t OpenDocument(const IDFile& file, int32_t uiFlags, bool window, UIDRef* doc) {
        InterfacePtr<IDocumentUtils> utils = Utils();
        return utils ? utils->OpenDocument(file, uiFlags, window, doc) : kFailure;
    }
    // Saves the document to `file`, which becomes its file.
    int32_t SaveDocumentAs(const UIDRef& doc, const IDFile& file, int32_t uiFlags) {
        InterfacePtr<IDocFileHandler> handler = Handler(doc);
        return handler ? handler->SaveAs(doc, file, uiFlags) : kFailure;
    }
    // Closes the document without saving it.
    int32_t CloseDocument(const UIDRef& doc, int32_t uiFlags) {
        InterfacePtr<IDocFileHandler> handler = Handler(doc);
        return handler ? handler->Close(doc, uiFlags, false, IDocFileHandler::kCloseWithoutSaving) : kFailure;
    }

protected:
    static InterfacePtr<IDocumentUtils> Utils() {
        return InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    }
    static InterfacePtr<IDocFileHandler> Handler(const UIDRef& doc) {
        InterfacePtr<IDocumentUtils> utils = Utils();
        return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(doc) : nullptr);
    }
};
