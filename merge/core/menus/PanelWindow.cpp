/*
 * Works on the panel through the host's panel manager, which Panels fetches for each call, and on
 * the preview window through the shared DataPreviewWindow pointer. That pointer holds no
 * reference, so it is read anew each time and not kept. PressWidgetButton is the common way to
 * make a window reload: its button's observers do the work.
 */
#include "core/menus/PanelWindow.h"

#include "IApplication.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "core/menus/DataPreviewSeam.h"
#include "dialogs/PaletteCalls.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr WidgetID kPreviewRefreshButton{0x1B9DC5};
// Search depth for FindWidget, large enough to reach widgets in nested panels.
constexpr int32_t kAnyDepth = 9999;

InterfacePtr<IPanelMgr> Panels() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IPanelMgr>(app, IID_IPANELMGR);
}

}  // namespace

bool IsPanelPaletteVisible() {
    InterfacePtr<IPanelMgr> panels = Panels();
    return panels && panels->IsPanelShown(kVNCVPanelWidgetID);
}

void SetPluginPanelVisible(int16_t show) {
    InterfacePtr<IPanelMgr> panels = Panels();
    if (!panels) return;
    if (show)
        panels->ShowPanel(kVNCVPanelWidgetID);
    else if (panels->IsPanelShown(kVNCVPanelWidgetID))
        panels->HidePanel(kVNCVPanelWidgetID);
}

int16_t SetPanelSize(PMReal width, PMReal height) {
    InterfacePtr<IPanelMgr> panels = Panels();
    InterfacePtr<IControlView> view(panels ? panels->QueryPanelView(kVNCVPanelWidgetID) : nullptr);
    if (!view) return 1;
    const PMRect frame = view->GetFrame();
    // Right and bottom are derived from the kept corner: a panel at 10, 20 made 362 by 294 ends at
    // 372, 314.
    view->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Top() + height));
    view->Invalidate();
    return 0;
}

int16_t SetPanelTitle(const PMString& text) {
    InterfacePtr<IPanelMgr> panels = Panels();
    if (!panels) return 1;
    // The title is passed on before the view is looked up, so an answer of 1 can follow a title
    // that was already handed over.
    panels->SetPaletteTitle(kVNCVPanelWidgetID, text);
    InterfacePtr<IControlView> view(panels->QueryPanelView(kVNCVPanelWidgetID));
    return view ? 0 : 1;
}

void PressWidgetButton(IControlView* widget) {
    InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
    if (!button) return;
    button->Select(true, true);
    button->Deselect(true, true);
}

void RefreshDataPreviewWindow() {
    IDialog* window = DataPreviewWindow;
    // A refresh skipped during a merge is not queued; the next idle call tries again.
    if (!window || !window->IsOpen() || MergeState.mergingFlag) return;
    InterfacePtr<IControlView> view(window, IID_ICONTROLVIEW);
    if (!view || !view->IsVisible()) return;
    InterfacePtr<IPanelControlData> widgets(window, IID_IPANELCONTROLDATA);
    PressWidgetButton(widgets ? widgets->FindWidget(kPreviewRefreshButton, kAnyDepth) : nullptr);
}
