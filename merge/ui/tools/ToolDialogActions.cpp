/*
 * Maps a menu action ID to its tool dialog and does the work that follows a confirmed dialog.
 * RunToolDialogAction returns true for a known ID even when the dialog was cancelled or the save
 * failed, so its result tells only whether the ID belongs here.
 */
#include "ui/tools/ToolDialogActions.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/documents/NumberingUtilityFile.h"
#include "docops/documents/SequencePageItems.h"
#include "ui/tools/ChangeKeysDialog.h"
#include "ui/tools/NumberingDialogs.h"
#include "ui/tools/SequencePageItemsDialogs.h"

namespace {

constexpr uint32_t kChangeKeysAction = 0x1B9B12;
constexpr uint32_t kNumberingUtilityAction = 0x1B9D1E;
constexpr uint32_t kSequencePageItemsAction = 0x1B9D00;

void NumberingUtility() {
    if (!RunNumberingUtilityDialog()) return;
    // A nonzero result from the save is reported by the alert alone; the caller does not learn of
    // it.
    if (SaveNumberingUtilityFile() != 0) ShowErrorAlertCStr("0x1B9B00kVNCVNumberingUtilityFileNotWrittenKey");
}

void SequenceFrontDocument(IActiveContext* context) {
    if (!RunSequencePageItemsDialog(context)) return;
    // Looked up only after the dialog was confirmed; without a front document nothing is numbered.
    InterfacePtr<IDocument> document(GetFrontDocument());
    if (document) SequencePageItems(document.get(), context);
}

}  // namespace

bool RunToolDialogAction(uint32_t id, IActiveContext* context) {
    switch (id) {
        case kChangeKeysAction:
            RunChangeKeysDialog(context);
            return true;
        case kSequencePageItemsAction:
            SequenceFrontDocument(context);
            return true;
        case kNumberingUtilityAction:
            NumberingUtility();
            return true;
        default:
            return false;
    }
}
