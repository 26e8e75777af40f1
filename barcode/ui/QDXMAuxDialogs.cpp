/*
 * Holds the globals that the dialogs leave their results in and runs one dialog by its resource
 * ID. Results are read after RunQuadrixDialog returns.
 */
#include "ui/QDXMAuxDialogs.h"

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "QDXMIDs.h"
#include "ResourceLocator.h"

UIDRef QDXMMainDialogFrame;
QDXMPendingLinkRule QDXMLinkRule{};
QDXMExportRange QDXMExport{};
uint8_t QDXMProgressCancelled = 0;

bool RunQuadrixDialog(RsrcID dialogID) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    // A missing dialog manager, or a dialog that cannot be created, gives the same false as a
    // cancelled dialog.
    if (!mgr) return false;
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kQDXMPrefix}, kViewRsrcType, dialogID, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    dialog->Open();
    return !dialog->WasCancelled();
}
