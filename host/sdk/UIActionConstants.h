// The host's numbers for menus, actions, shortcuts, panels, the status
// message, the active context and the selection.
//
// Numbers the system's code uses by value keep them (the menu manager
// 0xD204, the shortcut service 0xD203, the selection manager 386, the
// selection targets); the host's own live in 0x7F0540..0x7F057F. None of
// them is stored in documents.
#pragma once

#include "IDs.h"

// Menus, actions and shortcuts (on the application).
inline constexpr PMIID IID_IACTIONMANAGER{0x7F0540};
inline constexpr PMIID IID_IMENUMANAGER{0xD204};
inline constexpr PMIID IID_ISHORTCUTMANAGER{0xD203};
inline constexpr PMIID IID_IACTIONCOMPONENT{0x7F0541};   // on a plug-in's action component
inline constexpr PMIID IID_IDYNAMICMENU{0x7F0542};       // on an action component with dynamic menus
inline constexpr ImplementationID kActionManagerImpl{0x7F0540};
inline constexpr ImplementationID kMenuManagerImpl{0x7F0541};
inline constexpr ImplementationID kShortcutManagerImpl{0x7F0542};
inline constexpr ActionID kInvalidActionID{0};

// Panels, windows and the status message.
inline constexpr PMIID IID_IPANELMGR{0x7F0543};          // on the application
inline constexpr PMIID IID_ISTATUSMESSAGE{0x7F0544};     // on the session
inline constexpr PMIID IID_IPANELSIZECONSTRAINTS{0x7F0545};  // on a panel widget that limits its size
inline constexpr PMIID IID_IWINDOWLIST{0x7F0549};           // on the application
inline constexpr ImplementationID kPanelMgrImpl{0x7F0543};
inline constexpr ImplementationID kWindowListImpl{0x7F054C};
inline constexpr ImplementationID kStatusMessageImpl{0x7F0544};
inline constexpr MessageID kPanelResizedMessage{0x7F0540};

// The active context and the selection.
inline constexpr PMIID IID_IACTIVECONTEXT{0x7F0546};         // on the session
inline constexpr PMIID IID_ISELECTIONMANAGER{386};           // on the abstract selection
inline constexpr PMIID IID_IINTEGRATORTARGET{0x19E};         // on the abstract selection
inline constexpr PMIID IID_ITEXTTARGET{0x27E};               // on the text selection
inline constexpr PMIID IID_ITEXTSELECTION{0x1D30F};          // on the text selection
inline constexpr PMIID IID_ILAYOUTTARGET{0x17F};             // on the layout selection
inline constexpr PMIID IID_ISELECTIONEXTENSION{0x7F0547};    // on a concrete selection, from a plug-in
inline constexpr PMIID IID_ISELECTIONMESSAGE{0x7F0548};      // the data of a selection broadcast
inline constexpr ClassID kAbstractSelectionBoss{0x7F0540};   // the integrator: carries the ASBs
inline constexpr ClassID kTextSelectionBoss{0x7F0541};       // concrete: a text range of a story
inline constexpr ClassID kLayoutSelectionBoss{0x7F0542};     // concrete: page items
// (the concrete table selection is kTableSelectionBoss)
inline constexpr ImplementationID kActiveContextImpl{0x7F0546};
inline constexpr ImplementationID kSelectionManagerImpl{0x7F0547};
inline constexpr ImplementationID kIntegratorTargetImpl{0x7F0548};
inline constexpr ImplementationID kTextTargetImpl{0x7F0549};
inline constexpr ImplementationID kTextSelectionImpl{0x7F054A};
inline constexpr ImplementationID kLayoutTargetImpl{0x7F054B};
// The selection's subject: observers attach for this protocol on the
// abstract selection and hear the two messages below.
inline constexpr ProtocolID kSelectionProtocol{386};
inline constexpr MessageID kSelectionChangedMessage{0x7F0541};
inline constexpr MessageID kSelectionAttributeChangedMessage{0x2C62};
// The active context as a subject (ISubject on the session): its observers
// are told when the front document changes (changedBy: the new front
// document, or null when none is left) and when the selection changes.
inline constexpr ProtocolID kActiveContextProtocol{290};
inline constexpr MessageID kContextDocumentChangedMessage{0x7F0542};
inline constexpr MessageID kContextSelectionChangedMessage{0x7F0543};

// Layout views (on kLayoutWindowBoss, beside its 0x601 and 0x1D00C) and
// the tools. The invalidate interface has its own number: 386 is the
// selection manager.
inline constexpr PMIID IID_ISCROLLVIEW{1554};
inline constexpr PMIID IID_ILAYOUTVIEWINVALIDATE{0x7F054D};
inline constexpr PMIID IID_ILAYOUTVIEWTRANSFORM{0x7F054E};
inline constexpr PMIID IID_ILAYOUTVIEWSELECTION{0x7F054F};
inline constexpr PMIID IID_ITOOLMANAGER{0x7F0550};           // on the application
inline constexpr ImplementationID kScrollViewImpl{0x7F054D};
inline constexpr ImplementationID kLayoutViewInvalidateImpl{0x7F054E};
inline constexpr ImplementationID kLayoutViewTransformImpl{0x7F054F};
inline constexpr ImplementationID kLayoutViewSelectionImpl{0x7F0550};
inline constexpr ImplementationID kToolManagerImpl{0x7F0551};
inline constexpr ClassID kLayoutSelectionToolBoss{0x1D010};  // the layout selection tool
inline constexpr ClassID kTextToolBoss{0x7F0543};            // the type tool
