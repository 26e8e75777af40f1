// IMenuManager: the menus of the session (interface 0xD204 on the
// application).
//
// A menu item is an action at a path and a position. Paths are menu names
// separated by ":"; a name written "&" and a key is translated when shown
// ("Main:&0x1B9B00kVNCVMainMenuKey:&0x1B9B00kVNCVUtilsMenuKey"). A path
// that ends in ":" is the head of the submenu it names (added with action
// 0); a path that ends in ":-" adds a separator, which has an action of its
// own. Positions order the items of one menu (smaller first).
//
// Contract:
// - AddMenuItem refuses an item that is there already (the same path and
//   action): kFailure, also as the global error code, the first kept. A
//   submenu head needs action 0; an empty path is refused.
// - RemoveMenuItem removes that item and answers kFailure when it was not
//   there.
// - A dynamic item's component is asked to rebuild its menu before the menu
//   is shown (IDynamicMenu.h).
// Main thread only.
#pragma once

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIActionConstants.h"

class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMENUMANAGER;

    virtual ErrorCode AddMenuItem(ActionID actionID, const PMString& menuPath, PMReal position,
                                  bool dynamic = false) = 0;
    virtual ErrorCode RemoveMenuItem(const PMString& menuPath, ActionID actionID) = 0;
    virtual bool HasMenuItem(const PMString& menuPath, ActionID actionID) const = 0;
};
