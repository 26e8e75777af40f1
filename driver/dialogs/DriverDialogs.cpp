/*
 * Builds the driver's dialogs through the session's dialog manager, either from a view resource or
 * from a dialog creator with switchable panels. InterfacePtr holds the references, so an early
 * return on a missing session, manager or dialog releases what was obtained so far.
 */
#include "DriverDialogs.h"

#include "DriverBuild.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "InterfacePtr.h"
#include "dialogs/WidgetLookup.h"

ResourceLocator DriverViewSpec(int32_t rsrcID) {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    return ResourceLocator(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                           PluginID{kDriverBuild.prefix}, kViewRsrcType, RsrcID{static_cast<uint32_t>(rsrcID)}, 1);
}

IDialog* OpenDriverDialogRef(int32_t rsrcID, int32_t kind) {
    if (!GetExecutionContextSession()) return nullptr;
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return nullptr;
    InterfacePtr<IDialog> dialog(
        mgr->CreateNewDialog(DriverViewSpec(rsrcID), kind == 0 ? IDialog::kModal : IDialog::kModeless));
    if (!dialog) return nullptr;
    dialog->Open();
    // forget() hands the reference over without releasing it, so the caller has to;
    // OpenDriverDialog does so through its own InterfacePtr.
    return dialog.forget();
}

bool OpenDriverDialog(int32_t rsrcID, int32_t kind) {
    InterfacePtr<IDialog> dialog(OpenDriverDialogRef(rsrcID, kind));
    return dialog != nullptr;
}

bool OpenDialogOnPanel(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID firstPanel, bool wait) {
    if (!GetExecutionContextSession()) return false;
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return false;
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(creatorClass));
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    auto switcher = QueryWidgetData<IPanelSwitcher>(panel, switchWidget);
    if (!dialog || !switcher) return false;
    // The service is set first because SelectPanel picks among its panels. Both come before Open,
    // so a failed selection returns false without opening the dialog.
    switcher->SetPanelService(service);
    if (!switcher->SelectPanel(firstPanel, true)) return false;
    dialog->Open();
    if (wait && dialog->IsOpen()) dialog->WaitForDialog();
    return true;
}
