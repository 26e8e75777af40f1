// A test plug-in with a PDF export set-up provider registered through its
// resources: it leaves the second entry of every page list out, so a test
// sees that the export found it through the service registry.
#include "CPMUnknown.h"
#include "IPDFExportSetupProvider.h"
#include "PlugInRegistration.h"

namespace {

class TestExportSetupProvider : public CPMUnknown<IPDFExportSetupProvider> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t HandleExportEvent(IPDFExport*, int32_t kind, int32_t index) override {
        return kind == kPDFExportPageEvent && index == 1 ? 0 : 1;
    }
};

REGISTER_IMPLEMENTATION(TestExportSetupProvider, 0x7E4301);

}  // namespace

DEFINE_PLUGIN("TestExportProvider", 0x7E4300)
