// IStartupShutdownService: called once per plug-in after every plug-in is
// loaded and registered (Startup, in load order) and once before the host
// ends (Shutdown, in reverse order). No order between plug-ins may be relied
// on beyond that.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTARTUPSHUTDOWN;

    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
