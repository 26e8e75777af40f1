// How the document layer tells the rest of the session what happened:
// document signals to the responders of their service IDs, document-list
// changes to the document list's subject, and the changes commands made to
// the subjects of the objects they changed.
#pragma once

#include "IDFile.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

namespace host {

struct DocumentSignal {
    ServiceID id;
    UIDRef document;  // nil before the document exists ("before new", "before open")
    IDFile file;      // empty for a never-saved document
};

// Calls every responder registered for the signal's service ID, in the
// registry's order, with the signal (ISignalMgr and IDocumentSignalData).
void RaiseDocumentSignal(const DocumentSignal& signal);
// Change 3594 of protocol 3585 to the document list's observers; `changedBy`
// is the document opened, closed or brought to the front, when it exists.
void NotifyDocumentList(IPMUnknown* changedBy);
// Broadcasts `change` on the active context's subject (kActiveContextProtocol).
void NotifyActiveContext(MessageID change, IPMUnknown* changedBy);
// To the observers of `subject` (its ISubject), when it has any.
void BroadcastChange(const UIDRef& subject, MessageID change, ProtocolID protocol, IPMUnknown* changedBy);

}  // namespace host
