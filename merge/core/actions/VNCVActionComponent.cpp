// The merge plug-in's action component (implementation 0x1B9B00): the
// host calls it with every action of the plug-in's ID blocks.
#include "CActionComponent.h"
#include "PlugInRegistration.h"
#include "core/actions/ActionDispatch.h"

class VNCVActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, PMPoint, IPMUnknown*) override {
        DispatchMenuAction(context, action, this);
    }
};

REGISTER_IMPLEMENTATION(VNCVActionComponent, 0x1B9B00);
