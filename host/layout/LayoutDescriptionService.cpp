// placeholder
#include "CPMUnknown.h"
#include "ILayoutDescription.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// Each open or write call returns 1 without using its arguments, so a caller's UIDRef or string
// stays as it was. The last error message is an empty string, and the service keeps no state
// between calls.
class LayoutDescriptionService : public CPMUnknown<ILayoutDescription> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t OpenDescription(const IDFile&, UIDRef*) override { return 1; }
    int32_t OpenDescriptionText(const std::string&, UIDRef*) override { return 1; }
    int32_t WriteDescription(const UIDRef&, const IDFile&) override { return 1; }
    int32_t WriteDescriptionText(const UIDRef&, std::string*) override { return 1; }
    PMString GetLastErrorMessage() const override { return PMString(); }
};

REGISTER_IMPLEMENTATION(LayoutDescriptionService, kLayoutDescriptionImpl.Get());

}  // namespace
}  // namespace host::layout
