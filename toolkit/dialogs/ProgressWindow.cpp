#include "dialogs/ProgressWindow.h"

#include <algorithm>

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
        if (window) window->Close();
        return status;
    }
    if (percent == 0 && !window) window = OpenWindow(windowType);
    if (window) ShowState(window, text, std::min<int32_t>(percent, 100), cancel);
    return status;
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
