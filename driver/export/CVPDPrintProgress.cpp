// The driver's print-progress interface. The driver shows its own progress
// for a job (ProgressDialogs.h); what the host reports of a print it runs
// for the driver changes nothing, and the driver counts no steps and never
// cancels through it.
#include "CPMUnknown.h"
#include "DriverBuild.h"
#include "IPrintProgress.h"
#include "PlugInRegistration.h"

namespace {

class CVPDPrintProgress : public CPMUnknown<IPrintProgress> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTitle(const PMString&) override {}
    void SetRange(int32_t, int32_t) override {}
    void SetStep(int32_t) override {}
    int32_t GetCurrentStep() const override { return 0; }
    bool WasCancelled() const override { return false; }
};

}  // namespace

REGISTER_IMPLEMENTATION(CVPDPrintProgress, kDriverBuild.prefix + 0x137);
