// The driver's menu action component: it leaves every action's state as
// the host has it, and whatever action it is given shows the about alert.
#include "CActionComponent.h"
#include "CAlert.h"
#include "DriverBuild.h"
#include "DriverTexts.h"
#include "PlugInRegistration.h"

namespace {

class CVPDActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID, PMPoint, IPMUnknown*) override {
        const PMString about(DriverKey("AboutBoxString").c_str(), PMString::kTranslateDuringCall);
        CAlert::ModalAlert(about, PMString("OK", PMString::kNoTranslate), PMString(), PMString(), 1);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(CVPDActionComponent, kDriverBuild.prefix + 0x123);
