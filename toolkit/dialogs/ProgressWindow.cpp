#include "dialogs/ProgressWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"

namespace {

// The open progress window (no reference; the dialog manager keeps an open
// dialog alive), or null. The window is looked up rather than remembered, so
// a window the user closed is never used again.
IDialog* OpenProgressWindow() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID) : nullptr;
}

IDialog* OpenWindow(uint8_t windowType) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return nullptr;
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(PlugInViewSpec(kProgressDialogRsrcID),
                                                      windowType ? IDialog::kMovableModal : IDialog::kModeless));
    if (!dialog) return nullptr;
    dialog->Open();
    return OpenProgressWindow();
}

// What the open window last showed and when, for the steps of a walk over
// items: a merge moves the bar some ten times a record, far more often than
// anyone can read it.
struct ShownState {
    IDialog* window = nullptr;
    PStr255 text{};
    uint8_t cancel = 0;
    std::chrono::steady_clock::time_point at{};
};
ShownState shownState;

constexpr std::chrono::milliseconds kUpdateInterval{40};

bool windowHeld = false;

// Whether a step of `window` is worth showing: the first since the window
// changed otherwise, a new text or Cancel state, a full bar, or the bar
// after kUpdateInterval; a step that only moves the bar soon after the last
// is dropped (the next one shows where the bar stands).
bool UpdateDue(IDialog* window, const PStr255 text, int32_t value, uint8_t cancel,
               std::chrono::steady_clock::time_point now) {
    const ShownState& last = shownState;
    if (window != last.window || value >= 100 || cancel != last.cancel) return true;
    const uint8_t length = text ? text[0] : 0;
    if (length != last.text[0] || (length && std::memcmp(text + 1, last.text + 1, length) != 0)) return true;
    return now - last.at >= kUpdateInterval;
}

void NoteShown(IDialog* window, const PStr255 text, uint8_t cancel, std::chrono::steady_clock::time_point now) {
    shownState.window = window;
    shownState.cancel = cancel;
    shownState.at = now;
    shownState.text[0] = text ? text[0] : 0;
    if (text) std::memcpy(shownState.text + 1, text + 1, text[0]);
}

void ShowState(IDialog* dialog, const PStr255 text, int32_t value, uint8_t cancel) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    EnableWidget(panel, kCancelButtonWidgetID, cancel ? 1 : 0);
    PMString shown;
    MakePMStringFromPStr(shown, text, false);
    SetWidgetText(panel, kProgressTextWidgetID, shown);
    if (auto bar = QueryWidgetData<IProgressBarControlData>(panel, kProgressBarWidgetID)) {
        bar->SetRange(0, 100);
        bar->SetValue(value);
    }
    dialog->ForceRedraw();
}

}  // namespace

int16_t ShowProgressWindow(const PStr255 text, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                           uint8_t windowType) {
    if (!show) return status;
    IDialog* window = OpenProgressWindow();
    if (percent < 0) {
        if (windowHeld) return status;
        if (window) window->Close();
        shownState.window = nullptr;
        return status;
    }
    if (percent == 0 && !window) window = OpenWindow(windowType);
    if (!window) return status;
    const int32_t value = std::min<int32_t>(percent, 100);
    ShowState(window, text, value, cancel);
    NoteShown(window, text, cancel, std::chrono::steady_clock::now());
    return status;
}

int16_t ShowProgressWindowStep(const PStr255 text, int16_t percent, uint8_t cancel, int16_t status) {
    if (percent < 1) return status;
    IDialog* window = OpenProgressWindow();
    if (!window) return status;
    const auto now = std::chrono::steady_clock::now();
    const int32_t value = std::min<int32_t>(percent, 100);
    if (!UpdateDue(window, text, value, cancel, now)) return status;
    ShowState(window, text, value, cancel);
    NoteShown(window, text, cancel, now);
    return status;
}

void HoldProgressWindow() { windowHeld = true; }

void ReleaseProgressWindow() {
    if (!windowHeld) return;
    windowHeld = false;
    if (IDialog* window = OpenProgressWindow()) window->Close();
    shownState.window = nullptr;
}

int16_t ShowProgressWindowKey(const char* key, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                              uint8_t windowType) {
    PStr255 text = {0};
    CopyCStrToPStrEncoded(key, text);
    return ShowProgressWindow(text, percent, show, cancel, status, windowType);
}

int16_t UpdateProgressWindow(const PStr255 text, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                             uint8_t windowType) {
    return ShowProgressWindow(text, percent, show, cancel, status, windowType);
}
