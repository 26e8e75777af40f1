#include "DocSession.h"

#include "CPMUnknown.h"
#include "DocumentManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

DocSession* gCurrent = nullptr;

class DocSessionImpl : public CPMUnknown<IDocSession> {
public:
    using CPMUnknown::CPMUnknown;
    DocSession& State() override { return state_; }

private:
    DocSession state_;
};

REGISTER_IMPLEMENTATION(DocSessionImpl, kDocSessionImpl.Get());

}  // namespace

DocSession::DocSession() : workspace_(std::make_unique<Database>()), documents_(std::make_unique<DocumentManager>()) {
    gCurrent = this;
    workspace_->SetRecording(false);
    workspace_->CreateRoot(kWorkspaceBoss);
    workspace_->SetRecording(true);
    workspace_->SetModified(false);
}

DocSession::~DocSession() {
    // Open steps refer to the databases: drop them first, unrestored.
    processor_.Reset();
    documents_.reset();
    workspace_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

DocSession* DocSession::Get() {
    InterfacePtr<IDocSession> state(GetExecutionContextSession(), IID_IDOCSESSION);
    return state ? &state->State() : nullptr;
}

DocSession* DocSession::Peek() { return gCurrent; }

void RecordChange(Database& db, UID uid) {
    if (DocSession* session = DocSession::Peek()) session->Processor().RecordChange(db, uid);
}

void ForgetDataBase(Database& db) {
    if (DocSession* session = DocSession::Peek()) session->Processor().Forget(db);
}

}  // namespace host
