// Host options shared by the service tests.
#pragma once

#include <cstdint>

#include "TestHost.h"

namespace servicetest {

// TestIdle alone, on a virtual clock starting at `utcMs`.
inline host::HostOptions IdleHost(int64_t utcMs) {
    host::HostOptions options = hosttest::Only(hosttest::TestPlugInFolder("services"), {"TestIdle"});
    options.virtualClockUtcMs = utcMs;
    return options;
}

}  // namespace servicetest
