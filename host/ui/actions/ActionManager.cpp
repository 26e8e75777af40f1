// The action manager: registered actions, their enabling and performing.
#include <map>

#include "ActionTables.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// The host's list of one UpdateActionStates call (or one component's part).
class StateList final : public IActionStateList {
public:
    // One action as a component sees it. It starts enabled and unnamed, so a component that does
    // not touch an entry leaves that action enabled.
    struct Entry {
        explicit Entry(ActionID id = kInvalidActionID) : action(id) {}
        ActionID action;
        int16_t state = kEnabled;
        PMString name;
        // Tells a name that was set, even an empty one, from no name given at all.
        bool named = false;
    };
    explicit StateList(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    int32_t Length() const override { return static_cast<int32_t>(entries_.size()); }
    ActionID GetNthAction(int32_t index) const override { return In(index) ? At(index).action : kInvalidActionID; }
    void SetNthActionState(int32_t index, int16_t state) override {
        if (In(index)) At(index).state = state;
    }
    void SetNthActionName(int32_t index, const PMString& name) override {
        if (!In(index)) return;
        At(index).name = name;
        At(index).named = true;
    }
    std::vector<Entry>& Entries() { return entries_; }

private:
    bool In(int32_t index) const { return index >= 0 && index < Length(); }
    Entry& At(int32_t index) { return entries_[static_cast<std::size_t>(index)]; }
    const Entry& At(int32_t index) const { return entries_[static_cast<std::size_t>(index)]; }
    std::vector<Entry> entries_;
};

// Gives back the caller's context or, when that is null, the session's active one. The latter is
// kept alive by `hold`, which must therefore outlive every use of the returned pointer. The result
// can still be null, so later steps have to allow for that.
IActiveContext* SessionContextOr(IActiveContext* context, InterfacePtr<IActiveContext>& hold) {
    if (context) return context;
    hold = InterfacePtr<IActiveContext>(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    return hold.get();
}

// Holds the registered actions and one component object for each component class that was asked
// for. Enabling is worked out on request: UpdateActionStates checks an action's flags against the
// context, asks the components about those that pass, and copies the answers both to the caller's
// list and to the menu items. PerformAction runs the same update for its one action before it
// calls the component. The ActionTable base gives the driver the same map that AddAction and
// RemoveAction change.
class ActionManager : public CPMUnknown<IActionManager>, public ActionTable {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode AddAction(ClassID component, ActionID actionID, const PMString& name, const PMString& shortcutArea,
                        int32_t type, uint32_t enablingFlags, PMIID selectionIID, bool isFinal) override {
        // A second registration of an ID is refused and the first one stays as it was. Refusals
        // are reported through the global error code as well as the return value.
        if (!actionID.IsValid() || !component.IsValid() || actions_.count(actionID)) {
            SetGlobalErrorCode(kFailure);
            return kFailure;
        }
        actions_[actionID] = ActionRecord{actionID, component, name, shortcutArea, type, enablingFlags, selectionIID,
                                          isFinal};
        return kSuccess;
    }
    bool IsValidAction(ActionID actionID) const override { return actions_.count(actionID) != 0; }
    ErrorCode RemoveAction(ActionID actionID) override {
        if (!actions_.erase(actionID)) return kFailure;
        InterfacePtr<IShortcutManager> keys(Application(), IID_ISHORTCUTMANAGER);
        // Shortcuts live in the other manager under the action ID, so without this an action added
        // later with the same ID would inherit them.
        if (keys) keys->RemoveShortcutsForAction(actionID);
        return kSuccess;
    }

    void UpdateActionStates(IActiveContext* context, IActionStateList* list) override {
        if (!list) return;
        InterfacePtr<IActiveContext> hold;
        // Resolved once, so that the flag checks and all the components work from the same
        // context.
        context = SessionContextOr(context, hold);
        // Each component is asked once, with the actions its flags allow.
        std::map<ClassID, std::vector<std::pair<int32_t, StateList::Entry>>> asks;
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID id = list->GetNthAction(i);
            auto it = actions_.find(id);
            // An unregistered action, or one whose flags are not met, is disabled without its
            // component being asked. The null text leaves any earlier item text in place.
            if (it == actions_.end() || !FlagsAllow(it->second, context)) {
                list->SetNthActionState(i, IActionStateList::kDisabled);
                ApplyToMenus(id, IActionStateList::kDisabled, nullptr);
                continue;
            }
            // The index remembers the place in the caller's list, because grouping by component
            // breaks up the order. If places 0 and 2 belong to one component and 1 to another, the
            // first gets a list of two, and its answers 0 and 1 go back to places 0 and 2.
            asks[it->second.component].push_back({i, StateList::Entry(id)});
        }
        for (auto& [component, entries] : asks) {
            std::vector<StateList::Entry> sub;
            for (const auto& e : entries) sub.push_back(e.second);
            StateList part(std::move(sub));
            if (InterfacePtr<IActionComponent> c = Component(component)) c->UpdateActionStates(context, &part, PMPoint(), nullptr);
            // `part` was filled from `entries` in the same order, so k pairs each answer with its
            // original index.
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const StateList::Entry& result = part.Entries()[k];
                list->SetNthActionState(entries[k].first, result.state);
                // Passed on only when the component set a name; otherwise the caller's list and
                // the menu items keep the text they have.
                if (result.named) list->SetNthActionName(entries[k].first, result.name);
                ApplyToMenus(result.action, result.state, result.named ? &result.name : nullptr);
            }
        }
    }

    bool PerformAction(IActiveContext* context, ActionID actionID) override {
        auto it = actions_.find(actionID);
        if (it == actions_.end()) return false;
        InterfacePtr<IActiveContext> hold;
        context = SessionContextOr(context, hold);
        // The state is asked for anew instead of being read from the menu items, which hold only
        // the last answer. As a side effect the action's menu items are brought up to date too.
        StateList one({StateList::Entry(actionID)});
        UpdateActionStates(context, &one);
        // Only kDisabled itself stops the action; any other state value lets it run.
        if (one.Entries()[0].state == IActionStateList::kDisabled) return false;
        InterfacePtr<IActionComponent> c = Component(it->second.component);
        // The state check does not catch a component that could not be made, since its entries
        // keep their starting state, so it is tested here.
        if (!c) return false;
        c->DoAction(context, actionID, PMPoint(), nullptr);
        return true;
    }

    const std::map<ActionID, ActionRecord>& Actions() const override { return actions_; }
    IPMUnknown* ComponentObject(ClassID cls) override { return Component(cls).get(); }

private:
    static IPMUnknown* Application() {
        ISession* session = GetExecutionContextSession();
        return session ? session->QueryApplication() : nullptr;
    }
    // Each of the three flags that is set demands something from the context, and all demands must
    // hold. A null context fails them, while an action with none of these flags is allowed even
    // without a context.
    static bool FlagsAllow(const ActionRecord& action, IActiveContext* context) {
        const uint32_t flags = action.enablingFlags;
        if (flags & kNeedsFrontDocument) {
            InterfacePtr<IDocument> doc(context ? context->QueryContextDocument() : nullptr);
            if (!doc) return false;
        }
        if (flags & kNeedsLayoutView) {
            InterfacePtr<IPMUnknown> view(context ? context->QueryContextView() : nullptr);
            if (!view) return false;
        }
        // The suite flag has effect only with a valid selection ID; an action registered without
        // one is not held back by it.
        if ((flags & kNeedsSelectionSuite) && action.selectionIID.IsValid()) {
            InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
            InterfacePtr<IPMUnknown> suite(selection ? selection->QueryIntegratorSuite(action.selectionIID) : nullptr);
            if (!suite) return false;
        }
        return true;
    }
    static void ApplyToMenus(ActionID action, int16_t state, const PMString* text) {
        MenuTable* menus = SessionMenus();
        if (!menus) return;
        // Goes through the whole table without stopping at the first match, because one action may
        // sit under several menu paths.
        for (MenuItemRecord& item : menus->Items()) {
            if (item.action != action) continue;
            item.state = state;
            if (text) item.text = *text;
        }
    }
    InterfacePtr<IActionComponent> Component(ClassID cls) {
        auto it = components_.find(cls);
        // The result is stored even when it is null, so a class that could not be created is not
        // tried again. Otherwise the same object answers every later state, perform and rebuild
        // call, and can keep its own state between them.
        if (it == components_.end())
            it = components_.emplace(cls, InterfacePtr<IActionComponent>(CreateObject2<IActionComponent>(cls))).first;
        return it->second;
    }

    std::map<ActionID, ActionRecord> actions_;
    // These references keep the components alive after ComponentObject has handed out a bare
    // pointer.
    std::map<ClassID, InterfacePtr<IActionComponent>> components_;
};

REGISTER_IMPLEMENTATION(ActionManager, kActionManagerImpl.Get());

}  // namespace

// The cast crosses from the interface to the ActionTable base of the same object, which are
// unrelated types, so it has to be dynamic and gives null for a manager that is not an
// ActionTable. The local reference ends on return, so the pointer is good only while the manager
// is kept alive elsewhere.
ActionTable* SessionActions() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    return dynamic_cast<ActionTable*>(actions.get());
}

}  // namespace host::ui
