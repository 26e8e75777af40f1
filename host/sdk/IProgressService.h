// IProgressService: the session's progress display (the host's own progress
// bars, RangeProgressBar.h).
//
//   InterfacePtr<IProgressService> progress(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
//
// Contract: Suspend and Resume nest; while any suspension holds, no progress
// bar is shown (bars keep their positions, nothing is recorded). Resume
// without a Suspend does nothing. Main thread only.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IProgressService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPROGRESSSERVICE;

    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual bool IsSuspended() const = 0;
};
