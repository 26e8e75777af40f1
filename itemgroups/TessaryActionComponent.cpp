// Tessary's menu actions: the preferences dialog and the four item-group
// commands on the current selection, in the menu "Item Groups".
#include "TessaryActions.h"

#include "CActionComponent.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "ITessarySuite.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryDialogs.h"

namespace {

// Passed on untranslated, with the string key inside the path; the lookup and the insertion below
// must use the same path to agree on the menu.
constexpr const char* kTessaryMenuPath = "Main:&0x129a00kTessaryMenuKey";

struct TessaryActionRow {
    uint32_t action;
    const char* nameKey;
};

// The order of the rows is the order in the menu. A new command also needs a case in ActionEnabled
// and in DoAction; without them it would be enabled but do nothing.
constexpr TessaryActionRow kTessaryActions[] = {
    {kTessaryImportFileAction, "0x129a00kTessaryImportFileMenuKey"},
    {kTessaryImportMasterAction, "0x129a00kTessaryImportMasterMenuKey"},
    {kTessarySaveFileAction, "0x129a00kTessarySaveFileMenuKey"},
    {kTessarySaveMasterAction, "0x129a00kTessarySaveMasterMenuKey"},
    {kTessaryPrefsAction, "0x129a00kTessaryPrefsMenuKey"},
};

// The suite's answer for a command action; true for any other action.
bool ActionEnabled(ITessarySuite* suite, uint32_t action) {
    // Without a suite the four commands are disabled, while the preferences action falls to the
    // default and stays enabled.
    switch (action) {
        case kTessaryImportFileAction: return suite && suite->CanImportFile();
        case kTessaryImportMasterAction: return suite && suite->CanImportMaster();
        case kTessarySaveFileAction: return suite && suite->CanSaveFile();
        case kTessarySaveMasterAction: return suite && suite->CanSaveMaster();
        default: return true;
    }
}

class TessaryActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    // The preferences are dealt with before the suite is queried, so they open even when there is
    // no selection suite.
    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        if (action.Get() == kTessaryPrefsAction) {
            ShowTessaryDialog(kTessaryPrefsDialog);
            return;
        }
        InterfacePtr<ITessarySuite> suite(QueryTessarySelectionSuite());
        if (!suite) return;
        switch (action.Get()) {
            case kTessaryImportFileAction: suite->ImportFile(); break;
            case kTessaryImportMasterAction: suite->ImportMaster(); break;
            case kTessarySaveFileAction: suite->SaveFile(); break;
            case kTessarySaveMasterAction: suite->SaveMaster(); break;
            default: break;
        }
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        // Queried once for the whole list, so all the actions in it are judged by the same
        // selection.
        InterfacePtr<ITessarySuite> suite(QueryTessarySelectionSuite());
        for (int32_t i = 0; i < list->Length(); ++i) {
            const bool enabled = ActionEnabled(suite.get(), list->GetNthAction(i).Get());
            list->SetNthActionState(i, enabled ? IActionStateList::kEnabled : IActionStateList::kDisabled);
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryActionComponent, kTessaryPrefix + 0x00);

// Needs a session in the execution context, which is used at once. Running it again adds nothing
// twice, as actions and menu items are looked up before they are added.
void InstallTessaryMenu() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    if (!actions || !menus) return;
    const PMString path(kTessaryMenuPath, PMString::kNoTranslate);
    double position = 1.0;
    for (const TessaryActionRow& row : kTessaryActions) {
        const ActionID id{row.action};
        // Action and menu item are checked apart, so an action that already exists still gets a
        // missing menu item.
        if (!actions->IsValidAction(id))
            actions->AddAction(kTessaryActionComponentBoss, id, PMString(row.nameKey),
                               PMString("0x129a00kTessaryMenuKey"), 0, IActionManager::kEnableAlways, PMIID{0}, true);
        if (!menus->HasMenuItem(path, id)) menus->AddMenuItem(id, path, position);
        // Advances for items already present too, so each row keeps its own place from 1.0 to 5.0:
        // the fourth gets 4.0 even if the third was there before.
        position += 1.0;
    }
}
