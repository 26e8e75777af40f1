// The action, menu and shortcut tables of the session, as the headless
// driver reads them back. Host-private.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

namespace host::ui {

struct ActionRecord {
    ActionID id;
    ClassID component;
    PMString name;
    PMString shortcutArea;
    int32_t type = 0;
    uint32_t enablingFlags = 0;
    PMIID selectionIID;
    bool isFinal = true;
};

struct MenuItemRecord {
    ActionID action;
    PMString path;
    PMReal position = 0;
    bool dynamic = false;
    int16_t state = 1;    // the last state UpdateActionStates gave it
    PMString text;        // the item text a component set; empty for the action's name
};

// The host's side of the managers (their implementations derive from these).
class ActionTable {
public:
    virtual const std::map<ActionID, ActionRecord>& Actions() const = 0;
    // The component object of `cls` the manager keeps (made on first use),
    // without a reference; null when the class has no IActionComponent.
    virtual IPMUnknown* ComponentObject(ClassID cls) = 0;
protected:
    ~ActionTable() = default;
};
class MenuTable {
public:
    virtual std::vector<MenuItemRecord>& Items() = 0;
protected:
    ~MenuTable() = default;
};
struct ShortcutSetChoice {
    PMString name;
    int32_t number = 0;
};
class ShortcutTable {
public:
    virtual std::vector<PMString> Shortcuts(ActionID action) const = 0;
    // Every SelectShortcutSet call of the session, in order.
    virtual const std::vector<ShortcutSetChoice>& SetSelections() const = 0;
protected:
    ~ShortcutTable() = default;
};

// The session's tables (no reference), or null without a session.
ActionTable* SessionActions();
MenuTable* SessionMenus();
ShortcutTable* SessionShortcuts();

// A path's menu names, each translated when it is a key ("&" dropped):
// "Main:&0x1B9B00kVNCVMainMenuKey:" becomes {"Main", "Corvane"} and a head.
std::vector<std::string> ShownMenuPath(const PMString& path, bool* isHead, bool* isSeparator);

}  // namespace host::ui
