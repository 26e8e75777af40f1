// Document signals, document-list notices and model changes, as the
// document layer raises them.
//
// Every document operation raises its signals (before, during, after) with
// the document and its file in the signal data; a responder may set the
// global error code to make the host abandon a save, a save as or a revert.
// The open, close and front changes of the document list go to its
// observers. Commands tell the observers of the objects they changed what
// changed, under which protocol, and which command did it. This is the one
// place all three leave the document layer: until the session's service
// registry and subjects carry them, responders and observers register here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HostExport.h"
#include "IDFile.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

namespace host {

struct DocumentSignal {
    ServiceID id;
    UIDRef document;   // nil before the document exists ("before new", "before open")
    IDFile file;       // empty for a never-saved document
};

using DocumentResponder = std::function<void(const DocumentSignal&)>;
using DocumentListObserver = std::function<void(MessageID change, ProtocolID protocol, const UIDRef& document)>;
using ChangeObserver =
    std::function<void(const UIDRef& subject, MessageID change, ProtocolID protocol, IPMUnknown* changedBy)>;

// Both answer a handle for the matching Remove call.
HOST_API int32_t AddDocumentResponder(DocumentResponder responder);
HOST_API void RemoveDocumentResponder(int32_t handle);
HOST_API int32_t AddDocumentListObserver(DocumentListObserver observer);
HOST_API void RemoveDocumentListObserver(int32_t handle);
HOST_API int32_t AddChangeObserver(ChangeObserver observer);
HOST_API void RemoveChangeObserver(int32_t handle);

// Raised by the document operations.
void RaiseDocumentSignal(const DocumentSignal& signal);
void NotifyDocumentList(MessageID change, const UIDRef& document);
// What a command changed: to the observers of `subject`.
HOST_API void BroadcastChange(const UIDRef& subject, MessageID change, ProtocolID protocol, IPMUnknown* changedBy);

}  // namespace host
