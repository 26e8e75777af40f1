// The session's service registry over the running host's registry.
#include "CPMUnknown.h"
#include "HostSession.h"
#include "IServiceRegistry.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Forwards each call to the registry of the current HostSession, looked up anew every time, so the
// object holds no registry pointer. Without a host it answers zero, kInvalidClass or null.
class ServiceRegistryService : public CPMUnknown<IServiceRegistry> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetProviderCount(ServiceID service) const override {
        HostSession* host = HostSession::Current();
        return host ? static_cast<int32_t>(host->Services().Providers(service).size()) : 0;
    }

    ClassID GetProviderClass(ServiceID service, int32_t index) const override {
        HostSession* host = HostSession::Current();
        if (!host || index < 0) return kInvalidClass;
        const auto& classes = host->Services().Providers(service);
        // The index is known to be non-negative here, so the cast is exact; with two providers,
        // index 2 gives kInvalidClass.
        return static_cast<std::size_t>(index) < classes.size() ? classes[index] : kInvalidClass;
    }

    IPMUnknown* QueryProvider(ServiceID service, int32_t index, PMIID iid) const override {
        HostSession* host = HostSession::Current();
        // Negative values are refused before the cast would turn -1 into a huge index; the
        // registry itself refuses one past the end.
        if (!host || index < 0) return nullptr;
        return host->Services().QueryProvider(service, static_cast<std::size_t>(index), iid);
    }

    IPMUnknown* QueryDefaultProvider(ServiceID service, PMIID iid) const override {
        HostSession* host = HostSession::Current();
        return host ? host->Services().QueryDefaultProvider(service, iid) : nullptr;
    }
};

REGISTER_IMPLEMENTATION(ServiceRegistryService, kServiceRegistryImpl.Get());

}  // namespace
}  // namespace host
