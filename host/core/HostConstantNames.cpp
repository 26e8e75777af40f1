#include "HostConstantNames.h"

#include "HostConstants.h"

namespace host {
namespace {

struct Named {
    ConstantKind kind;
    std::string_view name;
    uint32_t value;
};

constexpr Named kNames[] = {
    {ConstantKind::Class, "kInvalidClass", kInvalidClass.Get()},
    {ConstantKind::Class, "kSessionBoss", kSessionBoss.Get()},
    {ConstantKind::Class, "kStartupShutdownBoss", kStartupShutdownBoss.Get()},
    {ConstantKind::Interface, "IID_IUNKNOWN", IID_IUNKNOWN.Get()},
    {ConstantKind::Interface, "IID_ISESSION", IID_ISESSION.Get()},
    {ConstantKind::Interface, "IID_ISTARTUPSHUTDOWN", IID_ISTARTUPSHUTDOWN.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATOR", IID_IMEMORYALLOCATOR.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATORCONTROL", IID_IMEMORYALLOCATORCONTROL.Get()},
    {ConstantKind::Implementation, "kSessionImpl", kSessionImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorImpl", kMemoryAllocatorImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorControlImpl", kMemoryAllocatorControlImpl.Get()},
    {ConstantKind::Class, "kApplicationBoss", kApplicationBoss.Get()},
    {ConstantKind::Class, "kErrorStringServiceBoss", kErrorStringServiceBoss.Get()},
    {ConstantKind::Interface, "IID_IHOSTCLOCK", IID_IHOSTCLOCK.Get()},
    {ConstantKind::Interface, "IID_IIDLETASKMGR", IID_IIDLETASKMGR.Get()},
    {ConstantKind::Interface, "IID_IIDLETASK", IID_IIDLETASK.Get()},
    {ConstantKind::Interface, "IID_ISERVICEPROVIDER", IID_ISERVICEPROVIDER.Get()},
    {ConstantKind::Interface, "IID_ISERVICEREGISTRY", IID_ISERVICEREGISTRY.Get()},
    {ConstantKind::Interface, "IID_IRESPONDER", IID_IRESPONDER.Get()},
    {ConstantKind::Interface, "IID_ISIGNALMGR", IID_ISIGNALMGR.Get()},
    {ConstantKind::Interface, "IID_ISUBJECT", IID_ISUBJECT.Get()},
    {ConstantKind::Interface, "IID_IOBSERVER", IID_IOBSERVER.Get()},
    {ConstantKind::Interface, "IID_IAPPLICATION", IID_IAPPLICATION.Get()},
    {ConstantKind::Interface, "IID_IERRORSTRINGSERVICE", IID_IERRORSTRINGSERVICE.Get()},
    {ConstantKind::Implementation, "kHostClockImpl", kHostClockImpl.Get()},
    {ConstantKind::Implementation, "kIdleTaskMgrImpl", kIdleTaskMgrImpl.Get()},
    {ConstantKind::Implementation, "kServiceRegistryImpl", kServiceRegistryImpl.Get()},
    {ConstantKind::Implementation, "kSubjectImpl", kSubjectImpl.Get()},
    {ConstantKind::Implementation, "kApplicationImpl", kApplicationImpl.Get()},
    {ConstantKind::Service, "kStartupShutdownService", kStartupShutdownService.Get()},
    {ConstantKind::Service, "kErrorStringService", kErrorStringService.Get()},
    {ConstantKind::Interface, "IID_ISTRINGTABLESERVICE", IID_ISTRINGTABLESERVICE.Get()},
    {ConstantKind::Implementation, "kStringTableServiceImpl", kStringTableServiceImpl.Get()},
    {ConstantKind::Interface, "IID_IKEYSTATE", IID_IKEYSTATE.Get()},
    {ConstantKind::Interface, "IID_IHOSTCLIPBOARD", IID_IHOSTCLIPBOARD.Get()},
    {ConstantKind::Interface, "IID_ISYSTEMBEEP", IID_ISYSTEMBEEP.Get()},
    {ConstantKind::Interface, "IID_IMEMORYSTATUS", IID_IMEMORYSTATUS.Get()},
    {ConstantKind::Interface, "IID_IMACHINEADDRESS", IID_IMACHINEADDRESS.Get()},
    {ConstantKind::Interface, "IID_ISECRETPROTECTION", IID_ISECRETPROTECTION.Get()},
    {ConstantKind::Interface, "IID_ISHELLOPEN", IID_ISHELLOPEN.Get()},
    {ConstantKind::Interface, "IID_IRANDOMGENERATOR", IID_IRANDOMGENERATOR.Get()},
    {ConstantKind::Interface, "IID_ICLIPBOARDCONTROLLER", IID_ICLIPBOARDCONTROLLER.Get()},
    {ConstantKind::Implementation, "kKeyStateImpl", kKeyStateImpl.Get()},
    {ConstantKind::Implementation, "kHostClipboardImpl", kHostClipboardImpl.Get()},
    {ConstantKind::Implementation, "kSystemBeepImpl", kSystemBeepImpl.Get()},
    {ConstantKind::Implementation, "kMemoryStatusImpl", kMemoryStatusImpl.Get()},
    {ConstantKind::Implementation, "kMachineAddressImpl", kMachineAddressImpl.Get()},
    {ConstantKind::Implementation, "kSecretProtectionImpl", kSecretProtectionImpl.Get()},
    {ConstantKind::Implementation, "kShellOpenImpl", kShellOpenImpl.Get()},
    {ConstantKind::Implementation, "kRandomGeneratorImpl", kRandomGeneratorImpl.Get()},
    {ConstantKind::Implementation, "kClipboardControllerImpl", kClipboardControllerImpl.Get()},
};

}  // namespace

std::optional<uint32_t> FindHostConstant(ConstantKind kind, std::string_view name) {
    for (const Named& n : kNames) {
        if (n.kind == kind && n.name == name) return n.value;
    }
    return std::nullopt;
}

}  // namespace host
