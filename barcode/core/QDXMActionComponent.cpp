// The menu actions: assign or edit the bar code of the selected text frame,
// the preferences dialog, and removing the selected frame's bar code. The
// actions keep no state; each call looks at the current selection.
#include "CActionComponent.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "core/QDXMActions.h"
#include "core/QDXMAlerts.h"
#include "dialogs/PlugInDialogs.h"
#include "service/FrameBarcodeService.h"
#include "suites/SelectedBarcodeFrame.h"
#include "tags/FrameBarcodeDefinition.h"
#include "ui/QDXMPrefsDialog.h"

namespace {

constexpr const char* kQuadrixMenuPath = "Main:&0x169b00kQDXMMenuKey";
constexpr ClassID kQDXMActionComponentBoss{0x169B01};

struct QuadrixActionRow {
    uint32_t action;
    const char* nameKey;
};

// The order of the rows is the order in the menu, since InstallQuadrixMenu gives them positions 1,
// 2 and 3. The first row is installed under its assign name; UpdateActionStates changes that to
// the edit name when the selected frame holds a bar code.
constexpr QuadrixActionRow kQuadrixActionRows[] = {
    {kQDXMAssignAction, kQDXMAssignMenuKey},
    {kQDXMRemoveAction, "0x169b00kQDXMRemoveMenuKey"},
    {kQDXMPrefsAction, "0x169b00kQDXMPrefsMenuKey"},
};

// A front document, one selected text frame, and a stored definition on it.
bool SelectedFrameHoldsBarcode() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    if (!front) return false;
    UIDRef frame;
    // The table flag is not asked for here. The definition is looked up only after the selection
    // call has succeeded, because `frame` is not set to anything useful before that.
    return GetSelectedBarcodeFrame(&frame, nullptr) && HasFrameBarcodeDefinition(frame);
}

void AssignOrEditBarcode() {
    UIDRef frame;
    int16_t holdsTable = 0;
    // The selection is tested first, since holdsTable says something only when a frame was found.
    // Each refusal has its own alert, and the one service call at the end serves both the assign
    // and the edit name of the menu item.
    if (!GetSelectedBarcodeFrame(&frame, &holdsTable)) {
        ShowAlertKey(kQDXMTextFrameNotSelectedKey, kQDXMErrorAlert);
    } else if (holdsTable) {
        ShowAlertKey(kQDXMTextFrameContainsTableKey, kQDXMErrorAlert);
    } else {
        EditFrameBarcode(QuadrixArgs(nullptr));
    }
}

class QDXMActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override {
        switch (action.Get()) {
            case kQDXMAssignAction: AssignOrEditBarcode(); break;
            case kQDXMPrefsAction: RunQuadrixPrefsDialog(); break;
            // No look at the selection here: UpdateActionStates disables this item while the
            // selected frame holds no bar code.
            case kQDXMRemoveAction: RemoveFrameBarcode(QuadrixArgs(nullptr)); break;
            default: break;
        }
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        // The list may hold other actions too. Rows that match neither number keep their name and
        // state, and that includes the preferences action.
        for (int32_t i = 0; i < list->Length(); ++i) {
            const uint32_t action = list->GetNthAction(i).Get();
            if (action == kQDXMAssignAction) {
                list->SetNthActionName(i, PMString(SelectedFrameHoldsBarcode() ? kQDXMEditMenuKey : kQDXMAssignMenuKey));
                // Enabled whatever is selected, so that choosing it without a suitable frame leads
                // to the alert that explains why.
                list->SetNthActionState(i, IActionStateList::kEnabled);
            } else if (action == kQDXMRemoveAction) {
                list->SetNthActionState(i, SelectedFrameHoldsBarcode() ? IActionStateList::kEnabled
                                                                       : IActionStateList::kDisabled);
            }
        }
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMActionComponent, 0x169B00);

void InstallQuadrixMenu() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    // Nothing is added unless both managers are there, so actions never appear without their menu
    // items.
    if (!actions || !menus) return;
    const PMString path(kQuadrixMenuPath, PMString::kNoTranslate);
    double position = 1.0;
    for (const QuadrixActionRow& row : kQuadrixActionRows) {
        const ActionID id{row.action};
        // The action and its menu item are checked separately, so a second call adds only what is
        // absent.
        if (!actions->IsValidAction(id))
            actions->AddAction(kQDXMActionComponentBoss, id, PMString(row.nameKey), PMString("0x169b00kQDXMMenuKey"),
                               0, IActionManager::kEnableAlways, PMIID{0}, true);
        if (!menus->HasMenuItem(path, id)) menus->AddMenuItem(id, path, position);
        // Moves on even when the item was already there, so each row keeps its own position.
        position += 1.0;
    }
}
