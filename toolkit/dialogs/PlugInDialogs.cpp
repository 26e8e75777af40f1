/*
 * Creates the plug-in's dialogs in two stages. MakeDialog creates and places a dialog without
 * opening it, which lets an opener finish its setup first, since opening a modal dialog returns
 * only after its run has ended. Selectable dialogs come from a creator class instead, and their
 * panel switch has to be filled and set before they open.
 */
#include "dialogs/PlugInDialogs.h"

#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "ILayoutUtils.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"

ResourceLocator PlugInViewSpec(RsrcID rsrcID) {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    return ResourceLocator(strings ? strings->GetUILocale().GetUTF8String() : std::string(), kVNCVPlugInID, kViewRsrcType,
                    rsrcID, 1);
}

namespace {

// The dialog made from the view, placed but not yet open; null when none.
InterfacePtr<IDialog> MakeDialog(RsrcID rsrcID, int32_t dialogType, int32_t x, int32_t y) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return InterfacePtr<IDialog>();
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(PlugInViewSpec(rsrcID), dialogType));
    // With both at -1 the dialog is not moved at all. For (200, -1) it is centred first, then the
    // move sets x to 200 and keeps the centred y.
    if (dialog && (x != -1 || y != -1)) {
        // The dialog's own place first, so a -1 coordinate keeps it.
        dialog->CenterOnScreen();
        dialog->Move(x, y);
        // Switched off so that opening keeps the position just set.
        dialog->SetUseOwnPlacement(false);
    }
    return dialog;
}

}  // namespace

bool OpenPluginDialog(RsrcID rsrcID, int32_t dialogType, int16_t) {
    InterfacePtr<IDialog> dialog = MakeDialog(rsrcID, dialogType, -1, -1);
    if (!dialog) return false;
    dialog->Open();
    // Tells only that a dialog was made, not how the user left it.
    return true;
}

IDialog* OpenPluginDialogAt(RsrcID rsrcID, int32_t dialogType, int32_t x, int32_t y, int16_t) {
    InterfacePtr<IDialog> dialog = MakeDialog(rsrcID, dialogType, x, y);
    if (!dialog) return nullptr;
    dialog->Open();
    // Gives the reference to the caller; otherwise the InterfacePtr would release it on return.
    return dialog.forget();
}

bool OpenPluginDialogEx(RsrcID rsrcID, int32_t dialogType, int16_t, int32_t x, int32_t y, int16_t option) {
    InterfacePtr<IDialog> dialog = MakeDialog(rsrcID, dialogType, x, y);
    if (!dialog) return false;
    // Has to come before Open: a modal dialog would already have finished its run by the time a
    // later call set the value.
    dialog->SetDialogValue(option);
    dialog->Open();
    return true;
}

int16_t OpenSelectableDialog(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID firstPanel,
                             int16_t) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return 0;
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(creatorClass));
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    auto switcher = QueryWidgetData<IPanelSwitcher>(panel, switchWidget);
    // One test covers the whole chain, as a missing dialog also leaves the panel and the switch
    // null.
    if (!dialog || !switcher) return 0;
    // The service supplies the panels, so it is set before one of them can be selected.
    switcher->SetPanelService(service);
    // A panel that cannot be selected ends the call before anything is shown.
    if (!switcher->SelectPanel(firstPanel, true)) return 0;
    dialog->Open();
    return 1;
}

int16_t OpenSelectableLinksDialog(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID panel,
                                  int16_t modal) {
    return OpenSelectableDialog(creatorClass, switchWidget, service, panel, modal);
}

IDocument* GetFrontDocument() {
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    return layout ? layout->GetFrontDocument() : nullptr;
}
