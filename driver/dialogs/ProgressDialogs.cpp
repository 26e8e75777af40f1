/*
 * Keeps two modeless progress dialogs in step with a running job. ShowProgress turns its text into
 * a PMString and hands on to UpdateProgressDialog, which picks Open, Refresh or Close from the
 * percentage. The counters of the two slots and one cancel byte are static, so they outlive the
 * single calls, while the dialogs are looked up afresh each time. A slot has to be given 0 percent
 * first: a higher percentage sent to a closed slot changes nothing on screen.
 */
#include "ProgressDialogs.h"

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "InterfacePtr.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"

namespace {

// The slot's dialog is looked up, never held: the dialog manager keeps an
// open dialog alive, and nothing of the session outlives it here.
struct ProgressSlot {
    int32_t view = 0;
    int32_t lastPercent = 0;
    int32_t refreshes = 0;
    IDialog* Dialog() const {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr ? mgr->FindOpenDialog(PluginID{kDriverBuild.prefix}, RsrcID{static_cast<uint32_t>(view)}) : nullptr;
    }
};

constexpr int32_t kSlotView[2] = {252, 253};

ProgressSlot& Slot(int32_t slot) {
    static ProgressSlot slots[2] = {{kSlotView[0], 0, 0}, {kSlotView[1], 0, 0}};
    // An index other than 1 means slot 0, so a stray value cannot leave the array.
    return slots[slot == 1 ? 1 : 0];
}

uint8_t*& CancelByte() {
    static uint8_t* byte = nullptr;
    return byte;
}

bool IsOpen(const ProgressSlot& s) { return s.Dialog() != nullptr; }

void Close(int32_t slot) {
    if (IDialog* dialog = Slot(slot).Dialog()) dialog->Close();
    // The byte belongs to the job that showed the dialogs: once none is
    // open, a Cancel can no longer reach it.
    if (!IsOpen(Slot(0)) && !IsOpen(Slot(1))) CancelByte() = nullptr;
}

void Open(int32_t slot) {
    ProgressSlot& s = Slot(slot);
    // Reset before the dialog opens, or a reopened slot would measure its first step from the end
    // of the previous run.
    s.lastPercent = 0;
    s.refreshes = 0;
    // The index is used as it comes, here and for the shift below; UpdateProgressDialog has
    // already brought it to 0 or 1.
    InterfacePtr<IDialog> dialog(OpenDriverDialogRef(kSlotView[slot], 1));
    if (!dialog) return;
    const int32_t shift = kDriverBuild.progressSlotShift[slot];
    if (shift != 0) {
        int32_t x = 0, y = 0;
        dialog->GetPosition(&x, &y);
        dialog->Move(x, y + shift);
    }
}

void Refresh(ProgressSlot& s, const PMString& text, int32_t percent, int32_t step, uint8_t cancelEnabled) {
    // With a step of 5, 37 percent is stored as 35, so the next refresh is due at 40 and not at
    // 42. A step of 0 or less skips the division and leaves the stored percentage alone.
    if (step > 0) s.lastPercent = percent - percent % step;
    ++s.refreshes;
    IDialog* dialog = s.Dialog();
    if (!dialog) return;
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    EnableWidget(panel, DriverWidget(kProgressCancelWidget), cancelEnabled ? 1 : 0);
    SetWidgetTextTranslatable(panel, DriverWidget(kProgressTextWidget), text, false);
    if (auto bar = QueryWidgetData<IProgressBarControlData>(panel, DriverWidget(kProgressBarWidget))) {
        bar->SetRange(0, 100);
        bar->SetValue(static_cast<int16_t>(percent & 0xFFFF), true, true);
    }
    dialog->ForceRedraw();
}

}  // namespace

int16_t UpdateProgressDialog(int32_t slot, const PMString& text, int32_t percent, int32_t step, uint8_t show,
                             uint8_t cancelEnabled, uint8_t* cancelByte, int16_t passValue) {
    if (!show) return 0;
    slot = slot == 1 ? 1 : 0;
    // Registered even on a closing call: Close drops the byte again when neither slot is open, and
    // otherwise a Cancel in the remaining dialog writes to this one.
    CancelByte() = cancelByte;
    ProgressSlot& s = Slot(slot);
    if (percent < 0) {
        Close(slot);
        return passValue;
    }
    if (percent == 0) {
        if (!IsOpen(s)) {
            Open(slot);
            // Asked again because Open gives no result and may have failed.
            if (IsOpen(s)) Refresh(s, text, percent, step, cancelEnabled);
        } else if (0 - s.lastPercent >= step) {
            // With a positive step an open dialog is left as it is: after 35 percent, 0 - 35 >= 5
            // is false. A step of 0 does refresh it while the stored percentage is 0.
            Refresh(s, text, percent, step, cancelEnabled);
        }
        return passValue;
    }
    if (IsOpen(s) && percent - s.lastPercent >= step) Refresh(s, text, percent, step, cancelEnabled);
    return passValue;
}

int16_t ShowProgress(int32_t slot, const unsigned char* text, int32_t percent, int32_t step, uint8_t show,
                     uint8_t cancelEnabled, uint8_t* cancelByte, int16_t passValue) {
    PMString shown;
    if (text) MakePMStringFromPStr(shown, text, false);
    return UpdateProgressDialog(slot, shown, percent, step, show, cancelEnabled, cancelByte, passValue);
}

IDialog* ProgressSlotDialog(int32_t slot) { return Slot(slot).Dialog(); }
int32_t ProgressSlotLastPercent(int32_t slot) { return Slot(slot).lastPercent; }
int32_t ProgressSlotRefreshes(int32_t slot) { return Slot(slot).refreshes; }
uint8_t* RegisteredCancelByte() { return CancelByte(); }
void ForgetProgressCancelByte() { CancelByte() = nullptr; }

void CloseProgressDialogs() {
    Close(0);
    Close(1);
}

// The Cancel button's observer asks for this.
void PressProgressCancel() {
    // Sets bit 0 and keeps the byte's other bits; without a registered byte the press is dropped.
    if (uint8_t* byte = CancelByte()) *byte |= 1;
}
