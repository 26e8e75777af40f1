// Pruvo's two dialogs: the settings dialog of a pass over the front
// document, and the modeless progress dialog of a pass.
#include <algorithm>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "FlattenerPresetList.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "ResourceLocator.h"
#include "core/PruvoGlobals.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "ui/PruvoProgress.h"
#include "ui/PruvoSettingsDialog.h"

namespace {

WidgetID PruvoWidget(uint32_t id) { return WidgetID{id}; }

// Returns null when the session has no dialog manager. A missing string table service is
// tolerated: the resource locator then gets an empty locale name.
IDialog* CreatePruvoDialog(int32_t view, int32_t type) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return nullptr;
    const ResourceLocator spec(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kPruvoPrefix}, kViewRsrcType, RsrcID{static_cast<uint32_t>(view)}, 1);
    return mgr->CreateNewDialog(spec, type);
}

class PruvoSettingsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // Sets fixed starting values each time and does not read Pruvo().dialog, so what was chosen
    // for an earlier pass is not shown again.
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        SelectDropDownItem(panel, PruvoWidget(kPruvoModeListWidget), 0);
        SetWidgetOn(panel, PruvoWidget(kPruvoMarginCheckWidget), false);
        SetWidgetText(panel, PruvoWidget(kPruvoMarginEditWidget), PMString("0", PMString::kNoTranslate));
        // Matches the unchecked margin box above; from here on the observer's Update keeps the two
        // in step.
        EnableWidget(panel, PruvoWidget(kPruvoMarginEditWidget), 0);
        SetWidgetOn(panel, PruvoWidget(kPruvoFlagACheckWidget), false);
        SetWidgetOn(panel, PruvoWidget(kPruvoFlagBCheckWidget), true);
        SelectDropDownItem(panel, PruvoWidget(kPruvoOption1ListWidget), 0);
        SelectDropDownItem(panel, PruvoWidget(kPruvoOption2ListWidget), 0);
        const WidgetID presets = PruvoWidget(kPruvoPresetListWidget);
        // Empties the list before filling it, so presets already there are not listed twice. Going
        // from the last index down keeps the remaining indices valid while items disappear.
        for (int32_t i = GetDropDownCount(panel, presets) - 1; i >= 0; --i) RemoveDropDownItem(panel, presets, i);
        for (int32_t i = 0; i < CountFlattenerPresets(); ++i)
            AddDropDownItem(panel, presets, GetFlattenerPresetName(i), -1);
        // Takes the second preset when there are at least two. With one preset min(1, 0) gives 0,
        // and with none the index is -1.
        SelectDropDownItem(panel, presets, std::min(1, GetDropDownCount(panel, presets) - 1));
    }

    // Copies the widgets into Pruvo().dialog, where ShowPruvoSettingsDialog and the pass find
    // them. If the panel is missing it returns before clearing the cancelled flag, so the dialog
    // still counts as cancelled.
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        PruvoDialogValues& v = Pruvo().dialog;
        // A list without a selection reports a negative index, which is stored as entry 0.
        v.modeIndex = std::max(0, GetDropDownSelection(panel, PruvoWidget(kPruvoModeListWidget)));
        v.marginOn = IsWidgetOn(panel, PruvoWidget(kPruvoMarginCheckWidget)) ? 1 : 0;
        // The upper limit keeps the product on the next line within 32 bits: 32767 * 65536 is
        // 2147418112, while 32768 * 65536 would overflow.
        const int32_t points = std::clamp(GetWidgetIntValue(panel, PruvoWidget(kPruvoMarginEditWidget)), 0, 32767);
        // The margin is stored in 65536ths of a point, so 12 points become 786432. An unchecked
        // box gives 0 whatever number the field holds.
        v.margin = v.marginOn ? points * 65536 : 0;
        v.flagA = IsWidgetOn(panel, PruvoWidget(kPruvoFlagACheckWidget)) ? 1 : 0;
        v.flagB = IsWidgetOn(panel, PruvoWidget(kPruvoFlagBCheckWidget)) ? 1 : 0;
        v.option1Index = std::max(0, GetDropDownSelection(panel, PruvoWidget(kPruvoOption1ListWidget)));
        v.option2Index = std::max(0, GetDropDownSelection(panel, PruvoWidget(kPruvoOption2ListWidget)));
        int32_t chosen = GetDropDownSelection(panel, PruvoWidget(kPruvoPresetListWidget));
        // Without a selection presetName keeps the value it had before this dialog.
        if (chosen >= 0) GetDropDownItemText(v.presetName, panel, PruvoWidget(kPruvoPresetListWidget), &chosen);
        // Cleared last, after the values are in place; this zero is what ShowPruvoSettingsDialog
        // takes as OK.
        v.cancelled = 0;
    }

    void UserCancelled() override { Pruvo().dialog.cancelled = -1; }
};

class PruvoSettingsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Subscribes to the three check boxes and the margin field so that their changes reach Update.
    // AutoDetach must name the same widgets and protocols, or a subscription would be left behind.
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        for (uint32_t w : {kPruvoMarginCheckWidget, kPruvoFlagACheckWidget, kPruvoFlagBCheckWidget})
            AttachToWidget(PruvoWidget(w), IID_ITRISTATECONTROLDATA);
        AttachToWidget(PruvoWidget(kPruvoMarginEditWidget), IID_ITEXTCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        for (uint32_t w : {kPruvoMarginCheckWidget, kPruvoFlagACheckWidget, kPruvoFlagBCheckWidget})
            DetachFromWidget(PruvoWidget(w), IID_ITRISTATECONTROLDATA);
        DetachFromWidget(PruvoWidget(kPruvoMarginEditWidget), IID_ITEXTCONTROLDATA);
    }
    // Does not ask which widget changed: the margin field's enabled state is worked out afresh
    // from its check box, so repeated or unrelated notifications do no harm.
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        EnableWidget(panel, PruvoWidget(kPruvoMarginEditWidget),
                     IsWidgetOn(panel, PruvoWidget(kPruvoMarginCheckWidget)) ? 1 : 0);
    }
};

// The progress dialog's button and Cancel only set the pass's cancel byte:
// the dialog stays until the pass closes it.
class PruvoProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // The button arrives here as a request to validate the fields. Like Cancel it goes through
    // PressPruvoProgressCancel, so a second press changes nothing more.
    WidgetID ValidateDialogFields() override {
        PressPruvoProgressCancel();
        return WidgetID{1538};
    }
    void UserCancelled() override { PressPruvoProgressCancel(); }
};

// Entry 0 (view 252, moved up by 200) is never opened by a pass.
struct PruvoProgressEntry {
    int32_t view;
    // In pixels, subtracted from the dialog's y position; a larger number puts it higher on the
    // screen.
    int32_t moveUp;
};
// Indexed without a range check by OpenProgressDialog, so callers pass 0 or 1; RunPruvoProgress
// maps its argument to these two first.
constexpr PruvoProgressEntry kPruvoProgressEntries[2] = {{252, 200}, {kPruvoProgressDialogView, 0}};

// Returns a reference so that RunPruvoProgress can assign through it. The byte belongs to the
// caller and must stay alive until the call with value -1 drops the pointer; both table entries
// share this one pointer.
uint8_t*& PruvoCancelPointer() {
    static uint8_t* byte = nullptr;
    return byte;
}

// Finds a dialog that is already open and does not open one. Asking the manager each time, with no
// pointer kept, means a dialog closed meanwhile comes back as null.
IDialog* OpenProgressDialog(int32_t entry) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return nullptr;
    return mgr->FindOpenDialog(PluginID{kPruvoPrefix},
                               RsrcID{static_cast<uint32_t>(kPruvoProgressEntries[entry].view)});
}

}  // namespace

// Runs the modal dialog to its end. The controller writes its result into the same globals that
// `v` refers to, so the flag is read only after WaitForDialog returns.
bool ShowPruvoSettingsDialog(int32_t view) {
    PruvoDialogValues& v = Pruvo().dialog;
    // A dialog that does not open counts as cancelled.
    v.cancelled = -1;
    InterfacePtr<IDialog> dialog(CreatePruvoDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return v.cancelled == 0;
}

// A pass calls this with 0 first, then with rising values, and with -1 at the end. Only the value
// 0 creates the dialog; a later value with none open just stores the cancel pointer. `show` has to
// stay the same throughout a pass, because with 0 even the closing call does nothing.
void RunPruvoProgress(int32_t entry, const PMString& text, int32_t value, uint8_t show, uint8_t cancelEnabled,
                      uint8_t* cancel) {
    if (!show) return;
    entry = entry == 0 ? 0 : 1;
    if (value == -1) {
        if (IDialog* open = OpenProgressDialog(entry)) open->Close();
        // Dropped even when no open dialog was found, so that a late press cannot write to a byte
        // whose pass has ended.
        PruvoCancelPointer() = nullptr;
        return;
    }
    // Stored before the dialog can open, so its button has a byte to set from the start.
    PruvoCancelPointer() = cancel;
    // A repeated 0 reuses the open dialog and does not stack a second one on it.
    if (value == 0 && !OpenProgressDialog(entry)) {
        InterfacePtr<IDialog> made(CreatePruvoDialog(kPruvoProgressEntries[entry].view, IDialog::kModeless));
        if (made) {
            int32_t x = 0, y = 0;
            made->GetPosition(&x, &y);
            // For entry 0 a dialog placed at y 300 moves to y 100; entry 1 stays where it is.
            made->Move(x, y - kPruvoProgressEntries[entry].moveUp);
            made->Open();
        }
    }
    // Looked up again because the block above may just have opened it, or may have failed to.
    IDialog* dialog = OpenProgressDialog(entry);
    if (!dialog) return;
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    EnableWidget(panel, PruvoWidget(kPruvoProgressCancelWidget), cancelEnabled ? 1 : 0);
    SetWidgetTextTranslatable(panel, PruvoWidget(kPruvoProgressTextWidget), text, false);
    if (auto bar = QueryWidgetData<IProgressBarControlData>(panel, PruvoWidget(kPruvoProgressBarWidget))) {
        bar->SetRange(0, 100);
        // Capped before the cast to 16 bits, so 150 shows as a full bar and a very large value
        // cannot wrap.
        bar->SetValue(static_cast<int16_t>(std::min(value, 100)), true, true);
    }
    // Draws the new text and bar at once, without waiting for the next regular repaint.
    dialog->ForceRedraw();
}

uint8_t* PruvoProgressCancelByte() { return PruvoCancelPointer(); }

void PressPruvoProgressCancel() {
    // Sets bit 0 and keeps the other bits, so a byte of 2 becomes 3. With no pass registered the
    // press is ignored.
    if (uint8_t* byte = PruvoCancelPointer()) *byte |= 1;
}

REGISTER_IMPLEMENTATION(PruvoSettingsDialogController, kPruvoPrefix + 0x0C);
REGISTER_IMPLEMENTATION(PruvoSettingsDialogObserver, kPruvoPrefix + 0x0D);
REGISTER_IMPLEMENTATION(PruvoProgressDialogController, kPruvoPrefix + 0x13);
