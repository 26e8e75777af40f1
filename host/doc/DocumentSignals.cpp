/*
 * Carries document events to whoever listens for them. A signal goes by its service ID to the
 * registry's responders, who read its details from one object made for that call. The other
 * functions pass a change to a subject found on the application, the session or a stored object.
 * Nothing is sent when the registry or the subject cannot be found.
 */
#include "DocumentSignals.h"

#include "HostConstants.h"
#include "IApplication.h"
#include "IDocumentSignalData.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ISignalMgr.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "UIActionConstants.h"

namespace host {
namespace {

// Holds its own copy of the signal, so what a responder reads does not depend on the caller's
// struct.
class SignalObject final : public Implements<ISignalMgr, IDocumentSignalData> {
public:
    explicit SignalObject(const DocumentSignal& signal) : signal_(signal) {}
    ServiceID GetServiceID() const override { return signal_.id; }
    UIDRef GetDocument() const override { return signal_.document; }
    IDFile GetFile() const override { return signal_.file; }

private:
    DocumentSignal signal_;
};

}  // namespace

void RaiseDocumentSignal(const DocumentSignal& signal) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IServiceRegistry> registry(session, IID_ISERVICEREGISTRY);
    if (!registry) return;
    InterfacePtr<SignalObject> object(new SignalObject(signal));
    // The count is taken once, so providers added by a responder do not lengthen the loop. A
    // provider that yields no IResponder is passed over.
    const int32_t count = registry->GetProviderCount(signal.id);
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IResponder> responder(static_cast<IResponder*>(registry->QueryProvider(signal.id, i, IID_IRESPONDER)));
        if (responder) responder->Respond(object.get());
    }
}

void NotifyDocumentList(IPMUnknown* changedBy) {
    ISession* session = GetExecutionContextSession();
    if (!session) return;
    InterfacePtr<IApplication> app(session->QueryApplication());
    // The document list's subject sits on the application, whereas the active context's is on the
    // session itself.
    InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
    if (subject) subject->Change(kDocumentListChangedMessage, kDocumentListProtocol, changedBy);
}

void NotifyActiveContext(MessageID change, IPMUnknown* changedBy) {
    InterfacePtr<ISubject> subject(GetExecutionContextSession(), IID_ISUBJECT);
    if (subject) subject->Change(change, kActiveContextProtocol, changedBy);
}

void BroadcastChange(const UIDRef& subject, MessageID change, ProtocolID protocol, IPMUnknown* changedBy) {
    InterfacePtr<ISubject> target(InstantiateAs<ISubject>(subject, IID_ISUBJECT));
    if (target) target->Change(change, protocol, changedBy);
}

}  // namespace host
