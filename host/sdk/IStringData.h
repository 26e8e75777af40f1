// IStringData: one host string. The host offers a plain implementation (for
// command data) and a persistent one that plug-ins put on their objects
// under an interface ID of their own; the persistent one marks its object
// changed before every change of value.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IStringData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGDATA;

    virtual const PMString& GetString() const = 0;
    virtual void Set(const PMString& text) = 0;
};
