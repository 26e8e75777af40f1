// IServiceProvider: a boss's answer to "which services do you provide?".
//
// A service is a role the host fills by asking every provider of one
// service ID (the start-up services, document-signal responders, print
// set-up providers, import providers, error-string services, ...). A
// provider class is either declared for its services in its resources
// ("services" on the class) or answers this interface, or both; the host
// asks this interface once, when it builds its service registry after
// every plug-in is registered. The provider's other interfaces (a
// responder, an import provider, ...) sit on the same boss.
//
// Contract:
// - GetName answers the provider's name (plain text, for diagnostics).
// - GetServiceID answers the provider's one service ID; with
//   HasMultipleIDs true, GetServiceIDs appends every ID it serves.
// - IsDefaultServiceProvider: true marks the provider the host uses when a
//   service needs exactly one.
// - GetInstantiationPolicy: kInstancePerSession (0): one object serves the
//   whole session, created when the registry is built or first asked for
//   and released when the session ends; kInstancePerQuery (1): every query
//   creates a new object, which the caller's reference owns.
// Usually derived from CServiceProvider, which answers the common defaults.
#pragma once

#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"

class IServiceProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISERVICEPROVIDER;

    enum InstantiationPolicy : int32_t { kInstancePerSession = 0, kInstancePerQuery = 1 };

    virtual PMString GetName() const = 0;
    virtual ServiceID GetServiceID() const = 0;
    virtual bool IsDefaultServiceProvider() const = 0;
    virtual InstantiationPolicy GetInstantiationPolicy() const = 0;
    virtual bool HasMultipleIDs() const = 0;
    virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) const = 0;
};
