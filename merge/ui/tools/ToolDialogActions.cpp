#include "ui/tools/ToolDialogActions.h"

#include "alerts/Alerts.h"
#include "docops/documents/NumberingUtilityFile.h"
#include "ui/tools/ChangeKeysDialog.h"
#include "ui/tools/NumberingDialogs.h"

namespace {

constexpr uint32_t kChangeKeysAction = 0x1B9B12;
constexpr uint32_t kNumberingUtilityAction = 0x1B9D1E;

void NumberingUtility() {
    if (!RunNumberingUtilityDialog()) return;
    if (SaveNumberingUtilityFile() != 0) ShowErrorAlertCStr("0x1B9B00kVNCVNumberingUtilityFileNotWrittenKey");
}

}  // namespace

bool RunToolDialogAction(uint32_t id, IActiveContext* context) {
    switch (id) {
        case kChangeKeysAction:
            RunChangeKeysDialog(context);
            return true;
        case kNumberingUtilityAction:
            NumberingUtility();
            return true;
        default:
            return false;
    }
}
