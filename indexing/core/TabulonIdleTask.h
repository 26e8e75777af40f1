// Tabulon's idle task, on the session under IID_ITABULONIDLETASK: one step
// of the index build every 500 ms.
#pragma once

#include "IDs.h"

inline constexpr PMIID IID_ITABULONIDLETASK{0x13C70C};
inline constexpr uint32_t kTabulonIdleIntervalMs = 500;
