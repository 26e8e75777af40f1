// A test plug-in that registers an implementation ID TestAlpha owns.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"

namespace {
class Counter : public CPMUnknown<ITestCounter> {
public:
    using CPMUnknown::CPMUnknown;
    int Increment() override { return 0; }
};
REGISTER_IMPLEMENTATION(Counter, 0x7E0101);
}  // namespace

DEFINE_PLUGIN("TestDup", 0x7E0300)
