// CActionComponent: the base of action components. Both calls do nothing
// here (the host's states stand); a component replaces what it needs.
#pragma once

#include "CPMUnknown.h"
#include "IActionComponent.h"

class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    using CPMUnknown::CPMUnknown;

    void DoAction(IActiveContext*, ActionID, PMPoint, IPMUnknown*) override {}
    void UpdateActionStates(IActiveContext*, IActionStateList*, PMPoint, IPMUnknown*) override {}
};
