// The shortcut service: the shortcuts of actions and the current set's name.
#include <algorithm>
#include <map>

#include "ActionTables.h"
#include "CPMUnknown.h"
#include "IApplication.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Keeps the shortcuts of each action as UTF-8 text in the order they were added, beside the name
// and number of the current shortcut set. Selecting a set changes only that name and number and
// adds to the history; the shortcuts themselves stay as they are. An action is in the map only
// while it has at least one shortcut.
class ShortcutManager : public CPMUnknown<IShortcutManager>, public ShortcutTable {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode AddShortcut(ActionID actionID, const PMString& shortcut) override {
        std::vector<std::string>& keys = shortcuts_[actionID];
        const std::string text = shortcut.GetUTF8String();
        // Repeats are looked for within this action only, so two actions may hold the same
        // shortcut.
        if (text.empty() || std::find(keys.begin(), keys.end(), text) != keys.end()) {
            // The lookup above has already made an entry for a new action, so a refused text must
            // take that empty entry away again.
            if (keys.empty()) shortcuts_.erase(actionID);
            return kFailure;
        }
        keys.push_back(text);
        return kSuccess;
    }
    void RemoveShortcutsForAction(ActionID actionID) override { shortcuts_.erase(actionID); }
    int32_t CountShortcuts(ActionID actionID) const override {
        auto it = shortcuts_.find(actionID);
        return it == shortcuts_.end() ? 0 : static_cast<int32_t>(it->second.size());
    }
    int32_t GetCurrentShortcutSet(PMString* name) const override {
        if (name) *name = setName_;
        return setNumber_;
    }
    void SelectShortcutSet(const PMString& name, int32_t number) override {
        setName_ = name;
        setNumber_ = number;
        // Each call is recorded, even when it selects the current set again.
        selections_.push_back({name, number});
    }
    const std::vector<ShortcutSetChoice>& SetSelections() const override { return selections_; }

    std::vector<PMString> Shortcuts(ActionID action) const override {
        std::vector<PMString> out;
        // Shortcut text is literal and not a string key, hence the no-translate mark.
        if (auto it = shortcuts_.find(action); it != shortcuts_.end())
            for (const std::string& k : it->second) out.push_back(PMString::FromUTF8(k, nullptr, PMString::kNoTranslate));
        return out;
    }

private:
    std::map<ActionID, std::vector<std::string>> shortcuts_;
    // This starting set is not in the history, which holds only explicit selections.
    PMString setName_{"Default", PMString::kNoTranslate};
    int32_t setNumber_ = 0;
    std::vector<ShortcutSetChoice> selections_;
};

REGISTER_IMPLEMENTATION(ShortcutManager, kShortcutManagerImpl.Get());

}  // namespace

ShortcutTable* SessionShortcuts() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IShortcutManager> keys(app, IID_ISHORTCUTMANAGER);
    return dynamic_cast<ShortcutTable*>(keys.get());
}

}  // namespace host::ui
