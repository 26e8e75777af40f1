// IShortcutManager: keyboard shortcuts (interface 0xD203 on the
// application).
//
// Shortcuts belong to the current shortcut set, named by a text and a
// number; the host starts with "Default" and 0. Selecting a set only names
// it (headless, there is one table of shortcuts).
//
// Contract: AddShortcut refuses an empty text and a shortcut the action has
// already (kFailure). RemoveShortcutsForAction removes every shortcut of
// the action (none is fine). Main thread only.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIActionConstants.h"

class IShortcutManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISHORTCUTMANAGER;

    virtual ErrorCode AddShortcut(ActionID actionID, const PMString& shortcut) = 0;
    virtual void RemoveShortcutsForAction(ActionID actionID) = 0;
    virtual int32_t CountShortcuts(ActionID actionID) const = 0;

    // The current set's name into `name` (when given); answers its number.
    virtual int32_t GetCurrentShortcutSet(PMString* name) const = 0;
    virtual void SelectShortcutSet(const PMString& name, int32_t number) = 0;
};
