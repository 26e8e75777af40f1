/*
 * Makes a movable modal dialog from a view resource, hands it the option and blocks until it
 * closes. The answer says only that the dialog was made, not how the user left it.
 */
#include "ui/TabulonDialogOpen.h"

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "ResourceLocator.h"
#include "TabulonIDs.h"

int16_t OpenTabulonDialogAndWait(RsrcID view, int16_t option) {
    ISession* session = GetExecutionContextSession();
    if (!session) return 0;
    InterfacePtr<IDialogMgr> mgr(session, IID_IDIALOGMGR);
    if (!mgr) return 0;
    InterfacePtr<IStringTableService> strings(session, IID_ISTRINGTABLESERVICE);
    const ResourceLocator spec(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kTabulonPrefix}, kViewRsrcType, view, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(spec, IDialog::kMovableModal));
    if (!dialog) return 0;
    // The value has to be set before Open, because the wait below returns only once the dialog has
    // closed.
    dialog->SetDialogValue(option);
    dialog->Open();
    if (dialog->IsOpen()) dialog->WaitForDialog();
    return 1;
}
