// UID: the number of a persistent object inside one database.
//
// A UID names an object only together with its database (see UIDRef). UIDs
// are 32-bit values that documents store (project records keep them as
// plain 32-bit numbers), handed out by the database and never reused while
// the database lives. kInvalidUID (0) names nothing.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

class UID {
public:
    constexpr UID() noexcept = default;
    constexpr explicit UID(uint32_t value) noexcept : value_(value) {}

    constexpr uint32_t Get() const noexcept { return value_; }
    constexpr bool IsValid() const noexcept { return value_ != 0; }

    friend constexpr bool operator==(UID, UID) noexcept = default;
    friend constexpr auto operator<=>(UID, UID) noexcept = default;

private:
    uint32_t value_ = 0;
};

inline constexpr UID kInvalidUID{0};

template <>
struct std::hash<UID> {
    std::size_t operator()(UID uid) const noexcept { return std::hash<uint32_t>{}(uid.Get()); }
};
