// BusUIDRef: the 16 bytes a page-item or document reference occupies in bus
// records and argument variables: the database pointer, then the UID.
//
// Stands in for the host's UIDRef until it exists; the layout is the same.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BusUIDRef {
    void* database;
    uint32_t uid;
    uint32_t reserved;
};
#pragma pack(pop)

static_assert(sizeof(BusUIDRef) == 16);
static_assert(offsetof(BusUIDRef, uid) == 8);

inline constexpr uint32_t kInvalidBusUID = 0;
