// Host-internal parts of the memory-status and machine-address services,
// open to tests: the parsers, the choice of the adapter, and overrides that
// stand in for the machine's real answers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"

namespace host {

// MemAvailable of a /proc/meminfo text, in bytes.
HOST_API std::optional<int64_t> ParseMemAvailable(std::string_view meminfo);
HOST_API int32_t ClampMemory(int64_t bytes);

struct NetworkAdapter {
    uint32_t index = 0;
    bool loopback = false;
    std::vector<uint8_t> address;
};
// The lowest-index adapter that is not a loopback and has a non-zero
// six-byte address.
HOST_API std::optional<std::array<uint8_t, 6>> PickAdapterAddress(const std::vector<NetworkAdapter>& adapters);
// Six bytes of a digest of a machine-ID text (surrounding white space
// ignored); none for an empty ID.
HOST_API std::optional<std::array<uint8_t, 6>> AddressFromMachineId(std::string_view machineId);
HOST_API std::string FormatHardwareAddress(const std::array<uint8_t, 6>& address);

// While set (>= 0), the memory status answers this many bytes (clamped).
HOST_API void SetAvailableMemoryOverride(int64_t bytes);
// While not empty, the machine address answers this text.
HOST_API void SetMachineAddressOverride(const std::string& address);

}  // namespace host
