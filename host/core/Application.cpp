// The application boss's own interface. Its subject and everything else on
// the application come from the class declaration and add-ins.
#include "CPMUnknown.h"
#include "IApplication.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class Application : public CPMUnknown<IApplication> {
public:
    using CPMUnknown::CPMUnknown;
};

REGISTER_IMPLEMENTATION(Application, kApplicationImpl.Get());

}  // namespace
}  // namespace host
