// The host's own dialogs, opened through the application's dialog service:
// the keyboard shortcuts dialog shows the current shortcut set and, a line
// each, every action that has shortcuts with its action name and keys.
#include <string>

#include "ActionTables.h"
#include "CDialogController.h"
#include "CPMUnknown.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostDialogService.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IStringTableService.h"
#include "ITextControlData.h"
#include "IApplication.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Passed to ResourceLocator in RunHostDialog as the plug-in under which the dialog's view resource
// is looked up.
inline constexpr PluginID kShortcutsHostPrefix{0x7F0000};
inline constexpr ImplementationID kHostDialogServiceImpl{0x7F2A05};
inline constexpr ImplementationID kShortcutsDialogControllerImpl{0x7F2A06};
inline constexpr RsrcID kShortcutsDialogView{4500};
// The controller finds its fields by this ID and the next one, so both must match the widgets in
// the dialog's view; a widget that isn't found leaves its field unfilled.
inline constexpr WidgetID kShortcutsSetWidget{0x7F2A20};
inline constexpr WidgetID kShortcutsListWidget{0x7F2A21};

// The text passed in is ready to show, with action names already translated, so kNoTranslate keeps
// it from being treated as a key to look up.
PMString PlainText(const std::string& text) { return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate); }

// "Name<TAB>keys, keys" per action with shortcuts, in action-number order.
std::string ShortcutLines() {
    std::string lines;
    ActionTable* actions = SessionActions();
    ShortcutTable* keys = SessionShortcuts();
    // Without either table the result is empty, and the dialog still opens with a blank list.
    if (!actions || !keys) return lines;
    for (const auto& [id, record] : actions->Actions()) {
        const std::vector<PMString> shortcuts = keys->Shortcuts(id);
        if (shortcuts.empty()) continue;
        // Translate changes the string in place, so it works on a copy and the action table keeps
        // its own name.
        PMString name = record.name;
        name.Translate();
        lines += name.GetUTF8String();
        for (std::size_t i = 0; i < shortcuts.size(); ++i) {
            // A tab ends the name and commas part the keys: "Save" with "Ctrl+S" and "F12" becomes
            // "Save<TAB>Ctrl+S, F12".
            lines += i == 0 ? "\t" : ", ";
            lines += shortcuts[i].GetUTF8String();
        }
        lines += '\n';
    }
    return lines;
}

class ShortcutsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IShortcutManager> manager(app, IID_ISHORTCUTMANAGER);
        PMString set;
        if (manager) manager->GetCurrentShortcutSet(&set);
        // The set's name is shown as it is stored, not looked up as a translation key. It stays
        // empty when there is no shortcut manager.
        set.SetTranslatable(false);
        if (InterfacePtr<ITextControlData> text(panel->FindWidget(kShortcutsSetWidget), IID_ITEXTCONTROLDATA); text)
            text->SetString(set, true, false);
        if (InterfacePtr<ITextControlData> text(panel->FindWidget(kShortcutsListWidget), IID_ITEXTCONTROLDATA); text)
            text->SetString(PlainText(ShortcutLines()), true, false);
    }
    // The dialog only displays, so OK has nothing to write back.
    void ApplyDialogFields(WidgetID) override {}
};

class HostDialogService : public CPMUnknown<IHostDialogService> {
public:
    using CPMUnknown::CPMUnknown;
    bool RunHostDialog(int32_t dialogID, IActiveContext*, int32_t left, int32_t top) override {
        // Other dialog IDs are refused here, before the session or the dialog manager is asked for
        // anything.
        if (dialogID != kKeyboardShortcutsDialogID) return false;
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IDialogMgr> mgr(session, IID_IDIALOGMGR);
        InterfacePtr<IStringTableService> strings(session, IID_ISTRINGTABLESERVICE);
        if (!mgr) return false;
        const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                                   kShortcutsHostPrefix, kViewRsrcType, kShortcutsDialogView, 1);
        InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
        if (!dialog) return false;
        // Both coordinates must be given: a left of 100 with a default top leaves the dialog where
        // it was created.
        if (left != kDefaultDialogPosition && top != kDefaultDialogPosition) dialog->Move(left, top);
        dialog->Open();
        // The answer is read straight after Open, which relies on the modal dialog being closed by
        // the time Open returns.
        return !dialog->WasCancelled();
    }
};

REGISTER_IMPLEMENTATION(ShortcutsDialogController, kShortcutsDialogControllerImpl.Get());
REGISTER_IMPLEMENTATION(HostDialogService, kHostDialogServiceImpl.Get());

}  // namespace
}  // namespace host::ui
