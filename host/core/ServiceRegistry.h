// The host's service registry: which classes provide which service IDs.
//
// Built once, after registration: a class provides the services its
// resources declare ("services", inherited from its parent classes) and,
// when it answers IServiceProvider, the IDs that provider reports (asked
// once, here). A class without interfaces only passes its services on to
// its subclasses (kStartupShutdownBoss) and provides nothing itself.
// Providers of one ID are kept in class declaration order, which is load
// order. Per-session provider objects are kept until Clear.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostExport.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "IServiceProvider.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"

namespace host {

class HOST_API ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Indexes every class of `model`; answers problems that refuse nothing.
    std::vector<std::string> Build(ObjectModel& model);

    const std::vector<ClassID>& Providers(ServiceID service) const;
    // Interface `iid` of provider `index` of `service`, with a reference.
    IPMUnknown* QueryProvider(ServiceID service, std::size_t index, PMIID iid);
    IPMUnknown* QueryDefaultProvider(ServiceID service, PMIID iid);

    // Releases the kept provider objects, the last made first.
    void Clear();

private:
    struct Provider {
        ClassID cls;
        bool isDefault = false;
        bool perQuery = false;
        InterfacePtr<IPMUnknown> instance;  // per-session providers, once made
    };

    IPMUnknown* Query(Provider& provider, PMIID iid);

    ObjectModel* model_ = nullptr;
    std::unordered_map<ServiceID, std::vector<ClassID>> byService_;
    std::map<ClassID, Provider> providers_;
    std::vector<ClassID> madeOrder_;
};

}  // namespace host
