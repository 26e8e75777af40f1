// A test plug-in whose resource file is not valid JSON.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"

namespace {
class Counter : public CPMUnknown<ITestCounter> {
public:
    using CPMUnknown::CPMUnknown;
    int Increment() override { return 0; }
};
REGISTER_IMPLEMENTATION(Counter, 0x7E0401);
}  // namespace

DEFINE_PLUGIN("TestBadResource", 0x7E0400)
