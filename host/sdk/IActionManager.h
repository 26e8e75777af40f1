// IActionManager: the menu actions of the session (interface
// IID_IACTIONMANAGER on the application).
//
// An action is an ID with the component that runs it, a name key, the
// shortcut area it belongs to, and enabling flags that decide when the host
// asks the component about it at all:
//
//   kEnableAlways          0x01  the component may be asked whenever the
//                                application runs
//   kNeedsLayoutView       0x04  disabled unless the front document has a
//                                layout view
//   kNeedsSelectionSuite   0x08  disabled unless the selection offers the
//                                action's selection suite (its selection IID)
//   kNeedsFrontDocument    0x80  disabled without a front document
//
// So 1 is "always", 129 "with a document", 133 "with a layout view", 137
// "with a document and a selection that offers the suite". An action the
// flags disable is reported kDisabled without asking its component.
//
// Contract:
// - AddAction refuses an action ID that is known already (kFailure, also
//   as the global error code) and keeps the first registration; RemoveAction
//   of an unknown action answers kFailure. Removing an action also removes
//   its shortcuts; its menu items stay until removed (they show disabled).
// - UpdateActionStates fills `list` for every action in it: unknown actions
//   kDisabled; the others as the flags and then their components decide,
//   each component asked once with the sub-list of its actions. The
//   results are applied to the actions' menu items.
// - PerformAction runs an enabled action: its component's DoAction once.
//   False (nothing done) for an unknown or disabled action.
// Main thread only.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IActionStateList.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIActionConstants.h"

class IActiveContext;

class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONMANAGER;

    enum EnablingFlags : uint32_t {
        kEnableAlways = 0x01,
        kNeedsLayoutView = 0x04,
        kNeedsSelectionSuite = 0x08,
        kNeedsFrontDocument = 0x80,
    };

    virtual ErrorCode AddAction(ClassID component, ActionID actionID, const PMString& name,
                                const PMString& shortcutArea, int32_t type, uint32_t enablingFlags,
                                PMIID selectionIID, bool isFinal) = 0;
    virtual bool IsValidAction(ActionID actionID) const = 0;
    virtual ErrorCode RemoveAction(ActionID actionID) = 0;

    // `context` null means the session's active context.
    virtual void UpdateActionStates(IActiveContext* context, IActionStateList* list) = 0;
    virtual bool PerformAction(IActiveContext* context, ActionID actionID) = 0;
};
