// CServiceProvider: the base of service providers (see IServiceProvider.h).
//
// Defaults: no name, one service ID given at construction (or by an
// override of GetServiceID), not the default provider, one instance per
// session, a single ID. A provider of several IDs overrides HasMultipleIDs
// and GetServiceIDs.
#pragma once

#include "CPMUnknown.h"
#include "IServiceProvider.h"

class CServiceProvider : public CPMUnknown<IServiceProvider> {
public:
    explicit CServiceProvider(IPMUnknown* boss, ServiceID serviceID = kInvalidService) noexcept
        : CPMUnknown(boss), serviceID_(serviceID) {}

    PMString GetName() const override { return {}; }
    ServiceID GetServiceID() const override { return serviceID_; }
    bool IsDefaultServiceProvider() const override { return false; }
    InstantiationPolicy GetInstantiationPolicy() const override { return kInstancePerSession; }
    bool HasMultipleIDs() const override { return false; }
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) const override { serviceIDs.push_back(GetServiceID()); }

private:
    ServiceID serviceID_;
};
