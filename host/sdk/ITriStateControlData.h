// ITriStateControlData: the state of a check box, radio button or toggle.
//
// Contract:
// - States: kUnselected 0, kUnknown 1 (mixed), kSelected 2.
// - SetState with `notify` sends the observers, on the protocol
//   IID_ITRISTATECONTROLDATA, kTrueStateMessage for 2, kFalseStateMessage
//   for 0 and kUnknownStateMessage for 1 — also when the state was already
//   the same, since the system's code sets a state to make its dialog react.
// - Selecting a radio button deselects the other radio buttons of the same
//   panel (without notification for them).
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class ITriStateControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRISTATECONTROLDATA;
    enum TriState : int32_t { kUnselected = 0, kUnknown = 1, kSelected = 2 };

    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state, bool invalidate = true, bool notify = true) = 0;
    bool IsSelected() const { return GetState() == kSelected; }
    void Select(bool invalidate = true, bool notify = true) { SetState(kSelected, invalidate, notify); }
    void Deselect(bool invalidate = true, bool notify = true) { SetState(kUnselected, invalidate, notify); }
};
