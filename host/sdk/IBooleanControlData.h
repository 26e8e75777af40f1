// IBooleanControlData: the pressed state of a button.
//
// Contract:
// - Select with `notify` is a press: the observers get kTrueStateMessage on
//   the protocol IID_IBOOLEANCONTROLDATA. A push button springs back at
//   once, so IsSelected stays false for it; a toggle keeps the state until
//   it is deselected (kFalseStateMessage).
// - Pressing a disabled or hidden button through the UI or a script does
//   nothing; code calling Select directly is always obeyed.
// Main thread only.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IBooleanControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLEANCONTROLDATA;

    virtual bool IsSelected() const = 0;
    virtual void Select(bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
};
