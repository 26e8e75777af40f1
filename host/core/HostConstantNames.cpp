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
    {ConstantKind::Interface, "IID_ISTRINGTABLESERVICE", IID_ISTRINGTABLESERVICE.Get()},
    {ConstantKind::Implementation, "kStringTableServiceImpl", kStringTableServiceImpl.Get()},
    {ConstantKind::Interface, "IID_IFONTMANAGER", IID_IFONTMANAGER.Get()},
    {ConstantKind::Implementation, "kFontManagerImpl", kFontManagerImpl.Get()},
};

}  // namespace

std::optional<uint32_t> FindHostConstant(ConstantKind kind, std::string_view name) {
    for (const Named& n : kNames) {
        if (n.kind == kind && n.name == name) return n.value;
    }
    return std::nullopt;
}

}  // namespace host
