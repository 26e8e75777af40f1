/*
 * Registers a command with its menu item and runs the dialog that the command opens. The installer
 * ties the action to the action component's boss ID, so choosing the item reaches DoAction, which
 * opens the dialog from a view resource picked by UI locale. While the dialog is up, its observer
 * listens to the close button and closes the dialog through the IDialog interface of its own
 * object. A missing manager makes the opener return false and the installer do nothing.
 */
#include "AboutBrenmoorDialog.h"

#include "CActionComponent.h"
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ResourceLocator.h"

namespace {

constexpr PluginID kAdministratorPlugIn{0xFA400};
constexpr ClassID kAdministratorActionComponentBoss{0xFA418};
constexpr const char* kMakerMenuPath = "Main:&0xFA400kAdministratorMakerMenuKey";

// Nothing to initialise, and nothing ever fails validation.
class AdministratorAboutBrenmoorDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class AdministratorAboutBrenmoorDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        // Widget and protocol must be the same pair that AutoDetach names, so that what is
        // attached here is released again.
        AttachToWidget(WidgetID{kAboutBrenmoorCloseButton}, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(WidgetID{kAboutBrenmoorCloseButton}, IID_IBOOLEANCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        // The base class has had its turn by now. Only a change to the true state goes on; a
        // button going back to false must not act.
        if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        // Other widgets can send the same message, so the widget ID decides whether the dialog
        // closes.
        if (!view || view->GetWidgetID() != WidgetID{kAboutBrenmoorCloseButton}) return;
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (dialog) dialog->Close();
    }
};

class AdministratorActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        if (action == ActionID{kAboutBrenmoorAction}) OpenAboutBrenmoorDialog();
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(AdministratorAboutBrenmoorDialogObserver, 0xFA416);
REGISTER_IMPLEMENTATION(AdministratorAboutBrenmoorDialogController, 0xFA417);
REGISTER_IMPLEMENTATION(AdministratorActionComponent, 0xFA419);

bool OpenAboutBrenmoorDialog() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IDialogMgr> mgr(session, IID_IDIALOGMGR);
    if (!mgr) return false;
    InterfacePtr<IStringTableService> strings(session, IID_ISTRINGTABLESERVICE);
    // Without the string table service the locale is passed as an empty string, and the dialog is
    // still tried.
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(), kAdministratorPlugIn,
                               kViewRsrcType, RsrcID{kAboutBrenmoorView}, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    dialog->Open();
    return true;
}

void InstallAboutBrenmoorCommand() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    // Both managers are needed before either is used, so no action is added when its menu item
    // could not be.
    if (!actions || !menus) return;
    const ActionID id{kAboutBrenmoorAction};
    // Action and menu item are tested separately, so a repeated call adds just the one that is
    // absent.
    if (!actions->IsValidAction(id))
        actions->AddAction(kAdministratorActionComponentBoss, id,
                           PMString("0xFA400kAdministratorAboutBrenmoorMenuKey"),
                           PMString("0xFA400kAdministratorMakerMenuKey"), 0, IActionManager::kEnableAlways, PMIID{0},
                           true);
    // The key inside the path must stay as written, hence no translation; the lookup and the
    // adding share this one object and cannot disagree.
    const PMString path(kMakerMenuPath, PMString::kNoTranslate);
    if (!menus->HasMenuItem(path, id)) menus->AddMenuItem(id, path, 1.0);
}
