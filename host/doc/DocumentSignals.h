// Document signals and document-list notices, as the document layer raises
// them.
//
// Every document operation raises its signals (before, during, after) with
// the document and its file in the signal data; a responder may set the
// global error code to make the host abandon a save, a save as or a revert.
// The open, close and front changes of the document list go to its
// observers. This is the one place both leave the document layer: until the
// session's service registry and subjects carry them, responders and
// observers register here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HostExport.h"
#include "IDs.h"
#include "UIDRef.h"

namespace host {

struct DocumentSignal {
    ServiceID id;
    UIDRef document;   // nil before the document exists ("before new", "before open")
    std::string file;  // UTF-8; empty for a never-saved document
};

using DocumentResponder = std::function<void(const DocumentSignal&)>;
using DocumentListObserver = std::function<void(MessageID change, ProtocolID protocol, const UIDRef& document)>;

// Both answer a handle for the matching Remove call.
HOST_API int32_t AddDocumentResponder(DocumentResponder responder);
HOST_API void RemoveDocumentResponder(int32_t handle);
HOST_API int32_t AddDocumentListObserver(DocumentListObserver observer);
HOST_API void RemoveDocumentListObserver(int32_t handle);

// Raised by the document operations.
void RaiseDocumentSignal(const DocumentSignal& signal);
void NotifyDocumentList(MessageID change, const UIDRef& document);

}  // namespace host
