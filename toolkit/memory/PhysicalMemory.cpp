/*
 * Clamps the host's 64-bit figure so that large values cannot turn negative.
 */
#include "memory/PhysicalMemory.h"

#include <climits>

#include "system/HostServices.h"

int32_t GetFreePhysicalMemory() {
    const uint64_t bytes = toolkit::Host().FreePhysicalMemory();
    return bytes > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(bytes);
}
