// IMachineAddress: a hardware address that tells this machine from others
// (on the session).
//
// Contract: the text is six bytes as "%02x:%02x:%02x:%02x:%02x:%02x" (lower
// case). It is the address of the network interface with the lowest index
// that is not a loopback and has a non-zero address; a machine without one
// answers six bytes taken from a digest of its machine ID instead. It only
// makes names machine-unique; it is no secret and no identity proof. Empty
// only when neither source exists.
#pragma once

#include <string>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IMachineAddress : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMACHINEADDRESS;

    virtual std::string GetMachineAddress() const = 0;
};
