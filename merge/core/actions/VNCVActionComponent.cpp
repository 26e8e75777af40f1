// The merge plug-in's action component (implementation 0x1B9B00): the
// host calls it with every action of the plug-in's ID blocks.
#include "CActionComponent.h"
#include "PlugInRegistration.h"
#include "core/actions/ActionDispatch.h"
#include "core/actions/ActionStates.h"

class VNCVActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, PMPoint, IPMUnknown*) override {
        DispatchMenuAction(context, action, this);
    }
    void UpdateActionStates(IActiveContext* context, IActionStateList* list, PMPoint, IPMUnknown*) override {
        UpdateMenuActionStates(context, list, this);
    }
};

REGISTER_IMPLEMENTATION(VNCVActionComponent, 0x1B9B00);
