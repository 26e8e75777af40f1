// The driver's menu and action requests.
#include "ActionDriver.h"

#include <algorithm>
#include <cstdio>

#include "ActionTables.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDynamicMenu.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDriver.h"

namespace host::ui {
namespace {

// Drives the session's menus and actions without a user interface and hands the results back as
// values or text. Requests go through the IActionManager of the application, while the dumps and
// the rebuild read the tables behind SessionActions, SessionMenus and SessionShortcuts. No state
// is kept here, so each result shows what the managers hold at the time of the call. Null is
// passed as the context, which the action manager replaces with the session's active one. Without
// a session the functions return false, an empty result or, for states, the starting values.
InterfacePtr<IActionManager> Actions() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IActionManager>(app, IID_IACTIONMANAGER);
}

std::string Hex(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", value);
    return buf;
}

std::string Number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Takes at most `count` leading names, which lets the caller cut off the last one: {"Main",
// "Corvane"} gives "Main" for 1 and "Main > Corvane" for 2.
std::string Join(const std::vector<std::string>& names, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < names.size(); ++i) out += (i ? " > " : "") + names[i];
    return out;
}

class ListOf final : public IActionStateList {
public:
    explicit ListOf(const std::vector<ActionID>& ids) {
        // Rows start enabled and without text, so the caller still gets one row per requested ID
        // when there is no manager to fill them in.
        for (ActionID id : ids) results_.push_back(ActionStateResult{id, kEnabled, {}});
    }
    int32_t Length() const override { return static_cast<int32_t>(results_.size()); }
    ActionID GetNthAction(int32_t i) const override { return In(i) ? results_[Index(i)].action : kInvalidActionID; }
    void SetNthActionState(int32_t i, int16_t state) override {
        if (In(i)) results_[Index(i)].state = state;
    }
    void SetNthActionName(int32_t i, const PMString& name) override {
        if (In(i)) results_[Index(i)].text = ShownText(name);
    }
    std::vector<ActionStateResult> results_;

private:
    bool In(int32_t i) const { return i >= 0 && i < Length(); }
    static std::size_t Index(int32_t i) { return static_cast<std::size_t>(i); }
};

}  // namespace

// True means the component's DoAction was called, not that the action succeeded. An unknown or
// disabled action gives false.
bool PerformMenuAction(ActionID action) {
    InterfacePtr<IActionManager> actions = Actions();
    return actions && actions->PerformAction(nullptr, action);
}

std::vector<ActionStateResult> ReadActionStates(const std::vector<ActionID>& ids) {
    ListOf list(ids);
    // The manager writes into the list by index, so results keep the order of `ids` and a repeated
    // ID has its own row each time.
    if (InterfacePtr<IActionManager> actions = Actions()) actions->UpdateActionStates(nullptr, &list);
    return list.results_;
}

void RebuildDynamicMenus() {
    MenuTable* menus = SessionMenus();
    ActionTable* actions = SessionActions();
    if (!menus || !actions) return;
    // The IDs are collected before any component is called, because a component may add or remove
    // menu items while it rebuilds, and that would invalidate a loop over the live vector.
    std::vector<ActionID> dynamic;
    for (const MenuItemRecord& item : menus->Items())
        if (item.dynamic) dynamic.push_back(item.action);
    for (ActionID id : dynamic) {
        // Looked up afresh for each ID, since an earlier rebuild may have changed the action
        // table.
        auto it = actions->Actions().find(id);
        if (it == actions->Actions().end()) continue;
        InterfacePtr<IDynamicMenu> menu(actions->ComponentObject(it->second.component), IID_IDYNAMICMENU);
        if (menu) menu->RebuildMenu(id, nullptr);
    }
}

std::string DumpMenuTree() {
    MenuTable* menus = SessionMenus();
    if (!menus) return {};
    // Holds the finished line beside the menu and position that sort it.
    struct Row {
        std::string menu;
        double position;
        std::size_t order;
        std::string line;
    };
    std::vector<Row> rows;
    const std::vector<MenuItemRecord>& items = menus->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemRecord& item = items[i];
        bool head = false;
        bool separator = false;
        // There is at least one name even for an empty path, so the size less one used for a head
        // below cannot wrap around.
        const std::vector<std::string> names = ShownMenuPath(item.path, &head, &separator);
        // A head sits in the menu above the submenu it names.
        const std::string menu = Join(names, head ? names.size() - 1 : names.size());
        std::string line = Join(names, names.size()) + " | " + Number(item.position) + " | ";
        if (head) {
            line += "submenu";
        } else {
            // The separator test comes first, so a dynamic separator is labelled as a separator.
            line += std::string(separator ? "separator " : item.dynamic ? "dynamic " : "item ") + Hex(item.action.Get()) +
                    " | state " + std::to_string(item.state);
            if (!item.text.IsEmpty()) line += " | text \"" + ShownText(item.text) + "\"";
        }
        rows.push_back(Row{menu, item.position, i, line});
    }
    // Sorting by the joined menu text brings the items of one menu together, and a menu comes
    // before its submenus because its text is a prefix of theirs. Items at equal positions stay in
    // the order they were added, which is why the sort must be stable.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.menu != b.menu) return a.menu < b.menu;
        return a.position < b.position;
    });
    std::string out;
    for (const Row& r : rows) out += r.line + "\n";
    return out;
}

std::string DumpActionTable() {
    ActionTable* actions = SessionActions();
    ShortcutTable* keys = SessionShortcuts();
    if (!actions) return {};
    std::string out;
    for (const auto& [id, a] : actions->Actions()) {
        // Name and area are printed as registered, without the translation that the menu dump
        // applies.
        out += Hex(id.Get()) + " | component " + Hex(a.component.Get()) + " | name \"" + a.name.GetUTF8String() +
               "\" | area \"" + a.shortcutArea.GetUTF8String() + "\" | type " + std::to_string(a.type) + " | flags " +
               std::to_string(a.enablingFlags) + " | selection " + Hex(a.selectionIID.Get()) + " | final " +
               (a.isFinal ? "1" : "0");
        if (keys) {
            const std::vector<PMString> shortcuts = keys->Shortcuts(id);
            for (std::size_t k = 0; k < shortcuts.size(); ++k)
                out += (k ? ", " : " | shortcuts ") + shortcuts[k].GetUTF8String();
        }
        out += "\n";
    }
    return out;
}

std::vector<std::string> ShortcutSetSelections() {
    std::vector<std::string> out;
    if (ShortcutTable* keys = SessionShortcuts())
        for (const ShortcutSetChoice& choice : keys->SetSelections())
            out.push_back(choice.name.GetUTF8String() + " " + std::to_string(choice.number));
    return out;
}

}  // namespace host::ui
