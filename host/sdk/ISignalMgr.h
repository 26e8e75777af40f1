// ISignalMgr: one signal the host sends to the responders of a service ID
// (the document signals around new, open, save, revert and close, ...).
//
// The signal object lives for the duration of the signal; a responder reads
// it during Respond and never keeps it. What the signal concerns (for a
// document signal: the document and its file) is found on the same object
// through further interfaces.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class ISignalMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISIGNALMGR;

    // The service ID of the signal being sent.
    virtual ServiceID GetServiceID() const = 0;
};
