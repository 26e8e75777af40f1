#include "reports/utilities/MergeKindsSeam.h"

#include "IDialog.h"
#include "dialogs/PlugInDialogs.h"

__attribute__((weak)) bool RunMergeSetupDialog(RsrcID dialog) {
    IDialog* opened = OpenPluginDialogAt(dialog, IDialog::kMovableModal, -1, -1, 1);
    if (!opened) return true;
    opened->Release();
    // The owners' dialogs keep a cancelled flag this seam cannot read.
    return true;
}
