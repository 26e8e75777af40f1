// Typed object-model IDs.
//
// The system uses one number in several namespaces at once (an interface ID,
// a class ID and an implementation ID can all be 0x1B9B07). Each namespace is
// its own type, so one can never be passed where another is expected; values
// are compared as exact 32-bit numbers. A default-constructed ID is 0, the
// invalid value of every namespace.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

template <typename Tag>
class HostID {
public:
    constexpr HostID() noexcept = default;
    constexpr explicit HostID(uint32_t value) noexcept : value_(value) {}

    constexpr uint32_t Get() const noexcept { return value_; }
    constexpr bool IsValid() const noexcept { return value_ != 0; }

    friend constexpr bool operator==(HostID, HostID) noexcept = default;
    friend constexpr auto operator<=>(HostID, HostID) noexcept = default;

private:
    uint32_t value_ = 0;
};

struct PMIIDTag;
struct ClassIDTag;
struct ImplementationIDTag;
struct ActionIDTag;
struct WidgetIDTag;
struct ServiceIDTag;
struct MessageIDTag;
struct ProtocolIDTag;
struct RsrcIDTag;
struct PluginIDTag;

using PMIID = HostID<PMIIDTag>;                        // interface IDs
using ClassID = HostID<ClassIDTag>;                    // boss classes, commands, attributes
using ImplementationID = HostID<ImplementationIDTag>;  // implementations
using ActionID = HostID<ActionIDTag>;                  // menu actions
using WidgetID = HostID<WidgetIDTag>;                  // dialog widgets
using ServiceID = HostID<ServiceIDTag>;                // service providers
using MessageID = HostID<MessageIDTag>;                // change and message IDs
using ProtocolID = HostID<ProtocolIDTag>;              // observer protocols
using RsrcID = HostID<RsrcIDTag>;                      // resource IDs
using PluginID = HostID<PluginIDTag>;                  // plug-in prefix IDs

template <typename Tag>
struct std::hash<HostID<Tag>> {
    std::size_t operator()(HostID<Tag> id) const noexcept { return std::hash<uint32_t>{}(id.Get()); }
};
