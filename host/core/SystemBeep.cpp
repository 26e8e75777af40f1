// The alert sound of a headless host: counted, never played.
#include "CPMUnknown.h"
#include "ISystemBeep.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class SystemBeep : public CPMUnknown<ISystemBeep> {
public:
    using CPMUnknown::CPMUnknown;
    void Beep() override { ++count_; }
    int32_t GetBeepCount() const override { return count_; }

private:
    int32_t count_ = 0;
};

REGISTER_IMPLEMENTATION(SystemBeep, kSystemBeepImpl.Get());

}  // namespace
}  // namespace host
