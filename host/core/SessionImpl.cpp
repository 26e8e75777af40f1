// The session boss's own interface. Everything else on the session comes
// from add-ins, the host's and the plug-ins'.
#include "CPMUnknown.h"
#include "HostSession.h"
#include "IApplication.h"
#include "ISession.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class Session : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;

    IApplication* QueryApplication() const override {
        HostSession* host = HostSession::Current();
        IApplication* app = host ? host->Application() : nullptr;
        if (app) app->AddRef();
        return app;
    }
};

REGISTER_IMPLEMENTATION(Session, kSessionImpl.Get());

}  // namespace
}  // namespace host
