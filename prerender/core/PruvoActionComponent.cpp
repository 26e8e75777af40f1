// Pruvo's menu actions: "Pre-render" sends selector 578 to Pruvo itself
// (the settings dialog, then a pass over the front document); any other
// action shows the about box. Pre-rendering needs a front document.
#include "CAlert.h"
#include "CActionComponent.h"
#include "IActionStateList.h"
#include "IDocument.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "bus/PruvoCalls.h"

namespace {

bool HasFrontDocument() {
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    InterfacePtr<IDocument> doc(layout ? layout->GetFrontDocument() : nullptr);
    return doc != nullptr;
}

class PruvoActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        if (action.Get() == kPruvoOptimizeAction) {
            RequestOptimizeFrontDocument();
            return;
        }
        CAlert::AboutBox(PMString(kPruvoAboutKey));
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        for (int32_t i = 0; i < list->Length(); ++i) {
            const bool enabled = list->GetNthAction(i).Get() != kPruvoOptimizeAction || HasFrontDocument();
            list->SetNthActionState(i, enabled ? IActionStateList::kEnabled : IActionStateList::kDisabled);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(PruvoActionComponent, kPruvoPrefix + 0x00);
