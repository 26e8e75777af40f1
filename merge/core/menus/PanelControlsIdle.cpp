/*
 * Runs the panel's periodic work, with `panelTitlesDone` as a latch: 0 asks for one retitling,
 * which waits until the panel is visible.
 */
#include "core/menus/PanelControlsIdle.h"

#include "IControlView.h"
#include "InterfacePtr.h"
#include "core/ActiveModeWord.h"
#include "core/menus/PanelModeLayouts.h"
#include "core/menus/PanelWindow.h"
#include "core/menus/ProductModeSwitch.h"
#include "dialogs/PaletteCalls.h"

void UpdatePanelControlsOnIdle() {
    if (panelTitlesDone == 0 && IsPanelPaletteVisible()) {
        UpdateModeTitles(ActiveModeWord);
        panelTitlesDone = 1;
    }
    InterfacePtr<IControlView> refresh(FindPaletteWidget(kVNCVPanelWidgetID, WidgetID{0x1B9BE4}));
    // A missing button makes this press do nothing.
    PressWidgetButton(refresh.get());
    RefreshDataPreviewWindow();
}
