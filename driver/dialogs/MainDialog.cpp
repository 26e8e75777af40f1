/*
 * Runs a panel dialog on a private copy of the driver preferences and reports the outcome through
 * the driver's job state. The controller creates the copy when it is built and deletes it when it
 * is destroyed; MainDialogWorkingCopy hands out the same block in between. Opening fills the copy
 * from the live preferences, and confirming writes it back. The copy and the shown panel index are
 * static, so they serve one dialog at a time.
 */
#include "MainDialog.h"

#include <algorithm>

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverState.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SetupDialogRows.h"

namespace {

DriverPrefsWorkingCopy*& MainDialogCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

int32_t& ShownPanel() {
    static int32_t shown = 0;
    return shown;
}

}  // namespace

bool RunMainDialog(uint32_t firstPanel) {
    // Class, widget and service IDs are all formed by adding the build's prefix to an offset, so
    // `firstPanel` must be given as an offset and not as a full widget ID.
    return OpenDialogOnPanel(ClassID{kDriverBuild.prefix + maindlg::kCreatorClass},
                             WidgetID{kDriverBuild.prefix + maindlg::kSwitch},
                             ServiceID{kDriverBuild.prefix + maindlg::kPanelService},
                             WidgetID{kDriverBuild.prefix + firstPanel}, true);
}

DriverPrefsBlock* MainDialogWorkingCopy() { return MainDialogCopyHolder() ? MainDialogCopyHolder()->Get() : nullptr; }
int32_t MainDialogShownPanel() { return ShownPanel(); }

IDialog* CVPDMainDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(250), IDialog::kMovableModal) : nullptr;
}

CVPDMainDialogController::CVPDMainDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // Deleting first means a copy left by an earlier controller is not leaked; deleting null does
    // nothing.
    delete MainDialogCopyHolder();
    MainDialogCopyHolder() = new DriverPrefsWorkingCopy();
}

CVPDMainDialogController::~CVPDMainDialogController() {
    delete MainDialogCopyHolder();
    MainDialogCopyHolder() = nullptr;
}

void CVPDMainDialogController::InitializeDialogFields() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelSwitcher> switcher(dialog ? dialog->QueryPanelSwitcher() : nullptr);
    // A negative index, or no switcher at all, counts as panel 0.
    ShownPanel() = switcher ? std::max(0, switcher->GetSelectedIndex()) : 0;
    if (MainDialogCopyHolder() && MainDialogCopyHolder()->Get()) MainDialogCopyHolder()->TakeLive();
}

void CVPDMainDialogController::ApplyDialogFields(WidgetID) {
    // The copy must go back before the save, since SaveDriverPrefs is given just a path and not
    // the copy.
    if (MainDialogCopyHolder() && MainDialogCopyHolder()->Get()) MainDialogCopyHolder()->CopyBack();
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

void CVPDMainDialogController::UserCancelled() { Driver().jobState = 0; }

REGISTER_IMPLEMENTATION(CVPDMainDialogController, kDriverBuild.prefix + 0x0C);
REGISTER_IMPLEMENTATION(CVPDMainDialogObserver, kDriverBuild.prefix + 0x0D);
REGISTER_IMPLEMENTATION(CVPDMainDialogCreator, kDriverBuild.prefix + 0x0E);
REGISTER_IMPLEMENTATION(CVPDMainDialogFatPSPanelCreator, kDriverBuild.prefix + 0x0F);
REGISTER_IMPLEMENTATION(CVPDMainDialogPPMLPanelCreator, kDriverBuild.prefix + 0x10);
