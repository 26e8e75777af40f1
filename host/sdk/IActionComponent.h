// IActionComponent: the part of a plug-in that runs its menu actions and
// decides their menu states (interface IID_IACTIONCOMPONENT on the boss
// class named when the actions were registered; see IActionManager.h).
//
// Contract:
// - The host makes one component object per class, on first use, and
//   keeps it for the session.
// - UpdateActionStates is called before a menu holding the component's
//   actions is shown (and before one of them is performed), only for the
//   actions whose enabling flags let the host ask at all.
// - DoAction is called once per performed action. `mousePoint` and
//   `widget` tell where a popup menu was opened; headless they are (0, 0)
//   and null.
// Main thread only. Derive from CActionComponent.
#pragma once

#include "IActionStateList.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIActionConstants.h"

class IActiveContext;

class IActionComponent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONCOMPONENT;

    virtual void DoAction(IActiveContext* context, ActionID actionID, PMPoint mousePoint, IPMUnknown* widget) = 0;
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* list, PMPoint mousePoint,
                                    IPMUnknown* widget) = 0;
};
