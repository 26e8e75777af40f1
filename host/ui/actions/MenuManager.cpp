// The menu manager: menu items by path, position and action.
#include <algorithm>

#include "ActionTables.h"
#include "CPMUnknown.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Keeps the menu items as one flat list in the order they were added, each identified by its path
// and action together. The menu tree exists only in the paths: one that ends in ':' stands for a
// submenu head and carries no action, while any other needs a valid one. Items hands out the live
// list, through which the action manager writes states and texts and the driver reads them. Adding
// or removing an item can invalidate references and iterators taken from it.
class MenuManager : public CPMUnknown<IMenuManager>, public MenuTable {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode AddMenuItem(ActionID actionID, const PMString& menuPath, PMReal position, bool dynamic) override {
        const std::string path = menuPath.GetUTF8String();
        const bool head = !path.empty() && path.back() == ':';
        // "Main:Tools:" is accepted only without an action and "Main:Tools" only with one. The
        // same action may appear under another path, and other actions under the same path, but an
        // exact repeat is refused.
        if (path.empty() || (head && actionID.IsValid()) || (!head && !actionID.IsValid()) ||
            Find(menuPath, actionID) != items_.end()) {
            SetGlobalErrorCode(kFailure);
            return kFailure;
        }
        MenuItemRecord item;
        item.action = actionID;
        item.path = menuPath;
        item.position = position;
        item.dynamic = dynamic;
        items_.push_back(item);
        return kSuccess;
    }
    ErrorCode RemoveMenuItem(const PMString& menuPath, ActionID actionID) override {
        auto it = Find(menuPath, actionID);
        if (it == items_.end()) return kFailure;
        items_.erase(it);
        return kSuccess;
    }
    bool HasMenuItem(const PMString& menuPath, ActionID actionID) const override {
        return std::any_of(items_.begin(), items_.end(), [&](const MenuItemRecord& i) {
            return i.action == actionID && i.path.GetUTF8String() == menuPath.GetUTF8String();
        });
    }

    std::vector<MenuItemRecord>& Items() override { return items_; }

private:
    // Paths match on their exact UTF-8 text, before any translation, so an item must be removed
    // with the path it was added under.
    std::vector<MenuItemRecord>::iterator Find(const PMString& menuPath, ActionID actionID) {
        const std::string path = menuPath.GetUTF8String();
        return std::find_if(items_.begin(), items_.end(), [&](const MenuItemRecord& i) {
            return i.action == actionID && i.path.GetUTF8String() == path;
        });
    }

    std::vector<MenuItemRecord> items_;
};

REGISTER_IMPLEMENTATION(MenuManager, kMenuManagerImpl.Get());

}  // namespace

MenuTable* SessionMenus() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    return dynamic_cast<MenuTable*>(menus.get());
}

}  // namespace host::ui
