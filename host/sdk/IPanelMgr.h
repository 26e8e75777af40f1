// IPanelMgr: the application's panels (palettes), interface IID_IPANELMGR
// on the application.
//
// A palette is a plug-in's panel view (a "panel" view in its resources),
// named by the view's own widget ID. The host builds its widget tree the
// first time it is shown and keeps it for the session, shown or hidden, so
// its widgets keep their values. Headless, nothing is drawn; frames, titles
// and redraw counts are kept for the callers and tests.
//
// Contract:
// - ShowPanel / ActivatePanel answer false when no loaded plug-in has that
//   panel; ActivatePanel also makes it the active panel. HidePanel of a
//   panel not shown does nothing.
// - A panel is resizable until SetPanelResizable(panel, false). ResizePanel
//   sizes it as a user would drag its corner: refused (false) when fixed;
//   the size is first passed through the panel's size constraints
//   (IPanelSizeConstraints on the panel, see CIDErasablePanelView.h), which
//   are then told the change (dx, dy). The top-left corner stays.
// - The palette title is a key or text, translated when shown; it starts as
//   the view's title.
// - QueryPanelView answers the panel's own view (one reference) once it has
//   been shown, else null; FindPaletteWidget a widget at any depth in it
//   (one reference) or null.
// Main thread only.
#pragma once

#include "IControlView.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIActionConstants.h"

class IPanelMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELMGR;

    virtual bool ShowPanel(WidgetID panel) = 0;
    virtual void HidePanel(WidgetID panel) = 0;
    virtual bool IsPanelShown(WidgetID panel) const = 0;
    virtual bool ActivatePanel(WidgetID panel) = 0;
    virtual WidgetID GetActivePanel() const = 0;

    virtual void SetPanelResizable(WidgetID panel, bool resizable) = 0;
    virtual bool IsPanelResizable(WidgetID panel) const = 0;
    virtual bool ResizePanel(WidgetID panel, PMReal width, PMReal height) = 0;

    virtual void SetPaletteTitle(WidgetID panel, const PMString& title) = 0;
    virtual PMString GetPaletteTitle(WidgetID panel) const = 0;

    virtual IControlView* QueryPanelView(WidgetID panel) const = 0;
    virtual IControlView* FindPaletteWidget(WidgetID panel, WidgetID widget) const = 0;
};
