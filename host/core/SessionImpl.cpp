// The session boss's own interface. Everything else on the session comes
// from add-ins, the host's and the plug-ins'.
#include "CPMUnknown.h"
#include "ISession.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class Session : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;
};

REGISTER_IMPLEMENTATION(Session, kSessionImpl.Get());

}  // namespace
}  // namespace host
