// Event handlers of widgets: a widget boss may carry IEventHandler (from
// the host, or a plug-in's class declared in its resources). The host hands
// a mouse or key event first to the handler; when the handler answers false
// (not handled) the widget's own behaviour runs: a button is pressed on the
// mouse release, a check box, radio button or toggle on the mouse press.
//
// Key events carry a virtual key (the arrows, Tab, ...) or a character
// (key kVirtualCharacter and its character), and the modifier keys held.
#pragma once

#include <cstdint>

#include "CPMUnknown.h"
#include "DrawingConstants.h"
#include "PMPoint.h"

inline constexpr int32_t kShiftModifier = 1;
inline constexpr int32_t kControlModifier = 2;
inline constexpr int32_t kAltModifier = 4;
inline constexpr int32_t kCapsLockModifier = 8;

enum VirtualKey : int32_t {
    kVirtualCharacter = 0,
    kVirtualLeftArrowKey = 1,
    kVirtualRightArrowKey = 2,
    kVirtualUpArrowKey = 3,
    kVirtualDownArrowKey = 4,
    kVirtualTabKey = 5,
    kVirtualReturnKey = 6,
    kVirtualEscapeKey = 7,
    kVirtualBackspaceKey = 8,
};

struct WidgetMouseEvent {
    PMPoint where;          // the widget's own coordinates
    int32_t modifiers = 0;
    int32_t clicks = 1;
};

struct WidgetKeyEvent {
    int32_t key = kVirtualCharacter;
    char16_t character = 0;  // kVirtualCharacter only
    int32_t modifiers = 0;
};

class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEVENTHANDLER;
    // True: handled, the widget's own behaviour does not run.
    virtual bool LButtonDn(const WidgetMouseEvent& e) = 0;
    virtual bool LButtonUp(const WidgetMouseEvent& e) = 0;
    virtual bool KeyDown(const WidgetKeyEvent& e) = 0;
    virtual bool KeyUp(const WidgetKeyEvent& e) = 0;
};

// The base: handles nothing, so every event falls back to the widget.
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    using CPMUnknown::CPMUnknown;
    bool LButtonDn(const WidgetMouseEvent&) override { return false; }
    bool LButtonUp(const WidgetMouseEvent&) override { return false; }
    bool KeyDown(const WidgetKeyEvent&) override { return false; }
    bool KeyUp(const WidgetKeyEvent&) override { return false; }
};

// The base of a hosted widget's handler (a widget that a plug-in draws).
class DVHostedWidgetEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
};
