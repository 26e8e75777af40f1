// IServiceRegistry: the session's index of service providers.
//
//   InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
//
// The registry is built once, after every plug-in is registered; providers
// of one service ID are listed in load order (the host's own first, then the
// plug-ins' in the order they loaded, each plug-in's in declaration order).
//
// Contract:
// - GetProviderCount answers how many providers serve `service` (0 for an
//   unknown ID).
// - QueryProvider answers interface `iid` of provider `index` with a
//   reference added, or null when the index is out of range or the provider
//   has no such interface. Per-session providers answer the same object
//   every time; per-query providers a new one.
// - QueryDefaultProvider: the provider that calls itself the default;
//   when none does, the first provider; null when there is none.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IServiceRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISERVICEREGISTRY;

    virtual int32_t GetProviderCount(ServiceID service) const = 0;
    virtual ClassID GetProviderClass(ServiceID service, int32_t index) const = 0;
    virtual IPMUnknown* QueryProvider(ServiceID service, int32_t index, PMIID iid) const = 0;
    virtual IPMUnknown* QueryDefaultProvider(ServiceID service, PMIID iid) const = 0;
};
