// The numbers of the host's interface drawing and interaction: adornments,
// icons, hosted widget views and event handlers, tips, and drag and drop.
// Resource files may name them (UIConstantNames.cpp).
#pragma once

#include "IDs.h"

// What a drawing of a view is, as the draw flags tell adornments:
// - kDrawOnScreen: a drawing of a layout view on screen; a normal view
//   drawing passes exactly this.
// - kDrawHideNonPrinting: with kDrawOnScreen, a preview, which hides what
//   does not print.
// - kDrawOutput: a drawing for output (print, PDF, EPS export).
// Adornments that show only on screen test (flags & kDrawKindMask) ==
// kDrawOnScreen.
inline constexpr int32_t kDrawHideNonPrinting = 0x200;
inline constexpr int32_t kDrawOnScreen = 0x800;
inline constexpr int32_t kDrawOutput = 0x1000;
inline constexpr int32_t kDrawKindMask = 0x1A00;
// A page-item adornment of this draw order is drawn after the item's
// content (the only order the host draws).
inline constexpr int32_t kAdornmentDrawOrderAfterContent = 256;

// Adornments
inline constexpr PMIID IID_IADORNMENTSHAPE{0x7F0600};
inline constexpr PMIID IID_ITEXTADORNMENT{0x7F0601};

// Drag and drop
inline constexpr PMIID IID_IDRAGDROPCONTROLLER{0x7F0602};  // on the session
inline constexpr PMIID IID_IDRAGDROPSOURCE{0x7F0603};      // on a widget that drags
inline constexpr PMIID IID_IDATAEXCHANGEHANDLER{0x7F0604}; // on a data exchange item's class
inline constexpr PMIID IID_IDRAGDROPTARGET{0x7F0605};      // on a widget that takes drops (a list box)
inline constexpr ImplementationID kDragDropControllerImpl{0x7F0602};
// The host's own cursors of a drag: copy and won't accept.
inline constexpr int32_t kCopyCursor = 371;
inline constexpr int32_t kWontAcceptCursor = 373;

// Widget behaviour the plug-ins attach through their resources.
inline constexpr PMIID IID_IEVENTHANDLER{0x7F0606};        // a widget's mouse and key handler
inline constexpr PMIID IID_ITIP{0x7F0607};                 // a widget's tool tip
inline constexpr PMIID IID_IHOSTEDWIDGETVIEW{0x7F0608};    // a widget drawn by its plug-in
inline constexpr PMIID IID_ITREEVIEWTYPEAHEAD{0x7F0609};   // the text a tree row is typed to by
// The tree views' own event handler (type-ahead and keyboard selection), to
// put under an interface of the plug-in's when it wraps it.
inline constexpr ImplementationID kTreeViewEventHandlerImpl{0x7F0603};

// Scroll bars bound to a text view (kind "scrollbar" with "view" in the
// resources).
inline constexpr ClassID kScrollBarWidgetBoss{0x7F0600};
inline constexpr PMIID IID_ISCROLLBARCONTROLDATA{0x7F060A};
inline constexpr PMIID IID_ITEXTVIEWSCROLL{0x7F060B};
inline constexpr ImplementationID kScrollBarValueImpl{0x7F0604};
inline constexpr ImplementationID kTextViewScrollImpl{0x7F0605};
inline constexpr ImplementationID kScrollBarControlDataImpl{0x7F0606};
