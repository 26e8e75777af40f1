/*
 * Finds the application's panel manager anew for each call and uses it to query, show or hide the
 * tagger panel; without a manager the panel counts as hidden and a request to show or hide it does
 * nothing.
 */
#include "core/TaggerPanel.h"

#include "IApplication.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

InterfacePtr<IPanelMgr> TaggerPanelManager() {
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<IPanelMgr>();
    InterfacePtr<IApplication> app(session->QueryApplication());
    return InterfacePtr<IPanelMgr>(app, IID_IPANELMGR);
}

}  // namespace

bool IsTaggerPanelVisible() {
    InterfacePtr<IPanelMgr> panels = TaggerPanelManager();
    return panels && panels->IsPanelShown(WidgetID{kIndexTaggerPanelWidget});
}

void ShowTaggerPanel(bool show) {
    InterfacePtr<IPanelMgr> panels = TaggerPanelManager();
    if (!panels) return;
    if (show) {
        // Showing comes first, so that the panel is open when it is activated.
        panels->ShowPanel(WidgetID{kIndexTaggerPanelWidget});
        panels->ActivatePanel(WidgetID{kIndexTaggerPanelWidget});
    } else {
        panels->HidePanel(WidgetID{kIndexTaggerPanelWidget});
    }
}
