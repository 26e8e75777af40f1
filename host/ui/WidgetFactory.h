// Builds widget bosses from the specs of 'VIEW' resources.
#pragma once

#include <string>

#include "HostExport.h"
#include "IControlView.h"
#include "ViewResources.h"

namespace host::ui {

// The host's class for a kind of widget.
ClassID DefaultWidgetClass(WidgetKind kind);

// Builds the widget `spec` with its children, from the resources of
// `plugIn`; the caller owns the reference. Null, with `problem` saying why,
// when its class cannot be made or is no widget class.
IControlView* BuildWidget(const WidgetSpec& spec, PluginID plugIn, std::string* problem);

// Gives `boss` (a dialog, panel or element made of `view.cls`) its frame,
// widget ID and widgets; false with `problem` when a widget cannot be made.
bool FillView(IPMUnknown* boss, const ViewSpec& view, std::string* problem);

// A panel or list-element view of `plugIn`, built in the user-interface
// locale; the caller owns the reference; null (recorded as a problem) when
// the view is missing, of another kind or cannot be built.
HOST_API IControlView* BuildPanel(PluginID plugIn, RsrcID id);
IControlView* BuildElement(PluginID plugIn, RsrcID id);

// The user-interface locale ("en_US"), empty without a host session.
std::string UILocale();

}  // namespace host::ui
