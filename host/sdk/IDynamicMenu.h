// IDynamicMenu: an action component whose menu is built at run time
// (interface IID_IDYNAMICMENU beside its IActionComponent).
//
// Contract: before the host shows the menu of a dynamic item (a menu item
// added with the dynamic flag), it calls RebuildMenu with that item's
// action. The component removes the items of its previous build and adds
// the new ones through the menu manager; the host shows what is there when
// the call returns. `widget` is the popup's widget, null for the main menu.
#pragma once

#include "IPMUnknown.h"
#include "UIActionConstants.h"

class IDynamicMenu : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDYNAMICMENU;

    virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};
