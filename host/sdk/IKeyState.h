// IKeyState: the keyboard's modifier keys as the classic modifier bits (on
// the session).
//
// Contract:
// - GetModifierKeys answers the bits for the keys held at this moment:
//   Ctrl 0x1100, Ctrl together with F2 adds 0x0800, Shift 0x0200, Caps Lock
//   0x0400. Alt is never reported; F2 alone sets nothing.
// - The host has no keyboard of its own: the UI layer feeds key changes in
//   with SetKeyDown as it sees them, and the headless driver or a test sets
//   them the same way. A key nobody set is up.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IKeyState : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IKEYSTATE;

    enum class Key { kControl, kShift, kCapsLock, kAlt, kF2 };

    static constexpr int32_t kControlBits = 0x1100;
    static constexpr int32_t kControlF2Bit = 0x0800;
    static constexpr int32_t kShiftBit = 0x0200;
    static constexpr int32_t kCapsLockBit = 0x0400;

    virtual int32_t GetModifierKeys() const = 0;
    virtual bool IsKeyDown(Key key) const = 0;
    virtual void SetKeyDown(Key key, bool down) = 0;
    // Every key up, as after the window lost the keyboard.
    virtual void ReleaseAllKeys() = 0;
};
