// Opening a document file the way the user does (IDocumentUtils), and
// closing it again when it opened.
#pragma once

#include <cstdint>
#include <string>

#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "GlobalErrorCode.h"
#include "InterfacePtr.h"

namespace fuzzing {

inline void OpenAndCloseDocument(const std::string& path) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    if (!utils) return;
    UIDRef doc;
    if (utils->OpenDocument(IDFile(path), 0, false, &doc) == 0 && doc.GetDataBase()) {
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
        if (handler) handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
    }
    ClearGlobalErrorCode();
}

}  // namespace fuzzing
