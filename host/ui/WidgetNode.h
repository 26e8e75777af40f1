// The host's own side of every widget, dialog and panel boss: what kind of
// widget it is, which plug-in's resources built it, and its place in the
// widget tree. Host-private: plug-ins reach widgets only through the SDK's
// interfaces.
#pragma once

#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "ViewResources.h"

namespace host::ui {

class IWidgetNode : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETNODE;

    virtual WidgetKind GetKind() const = 0;
    virtual void SetKind(WidgetKind kind) = 0;
    // The plug-in whose resources the widget came from.
    virtual PluginID GetResourcePlugIn() const = 0;
    virtual void SetResourcePlugIn(PluginID plugIn) = 0;
    // The panel, list box or switch holding the widget (no reference), or null.
    virtual IPMUnknown* GetParentBoss() const = 0;
    virtual void SetParentBoss(IPMUnknown* parent) = 0;
    // Whether this widget itself is shown (IControlView::IsVisible also asks
    // the panels above it).
    virtual bool IsShownHere() const = 0;
    virtual void SetShownHere(bool shown) = 0;
    // List boxes: whether several elements may be selected at once.
    virtual bool GetMultipleSelection() const = 0;
    virtual void SetMultipleSelection(bool multiple) = 0;
};

// The node of `object`'s boss, without a reference (valid while the caller
// holds the object); null when it is not a widget.
IWidgetNode* NodeOf(const IPMUnknown* object);

// Whether `a` and `b` are interfaces of one boss.
bool SameObject(const IPMUnknown* a, const IPMUnknown* b);

// Sends `change` on `protocol` to the observers of `widget`'s subject.
void Broadcast(const IPMUnknown* widget, MessageID change, PMIID protocol, IPMUnknown* changedBy = nullptr);

// The dialog that holds `widget` (or is it), with a reference, or null.
IPMUnknown* QueryOwningDialog(const IPMUnknown* widget);

// Counts a redraw on `widget`'s control view.
void Invalidate(const IPMUnknown* widget);

}  // namespace host::ui
