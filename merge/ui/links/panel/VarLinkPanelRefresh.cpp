/*
 * Holds the split position and heights shared with the link panel, and turns a refresh request
 * into a button press.
 */
#include "ui/links/panel/VarLinkPanelRefresh.h"

#include "IControlView.h"
#include "InterfacePtr.h"
#include "core/menus/PanelWindow.h"
#include "dialogs/PaletteCalls.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "ui/links/panel/VarLinkPanelIDs.h"

int16_t LinkPanelDefaultSplitPosition = 256;
double LinkPanelCollapsedHeight = 0;
double LinkPanelExpandedHeight = 0;
double LinkPanelCurrentHeight = 0;

void RequestLinkPanelRefresh() {
    // Set before the press, because the press makes the panel look at the flag.
    PanelRefreshFlag = 1;
    InterfacePtr<IControlView> button(FindPaletteWidget(kVNCVPanelWidgetID, kVlpRefresh));
    PressWidgetButton(button.get());
}

void InstallLinkPanelRefreshHook() { LinksPanelRefreshHook = &RequestLinkPanelRefresh; }
