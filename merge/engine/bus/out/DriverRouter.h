// RouteDriverMessage: the merge plug-in's driver router, through which it
// reaches the output drivers (306, 307) and the outside copy-fit module
// (900..914).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/wire/DriverJobRecord.h"

inline constexpr std::size_t kDriverJobRecordSize = sizeof(DriverJobRecord);  // 306 and 307
inline constexpr std::size_t kDriverJobCodeOffset = offsetof(DriverJobRecord, driverCode);
inline constexpr std::size_t kDriverManagerRecordSize = 360;  // 900..914

// Fills the router's one call block with result -1, the selector and the two
// records and sends it: 306 and 307 to the driver whose code stands at byte
// 160 of the 224-byte job record, 900 to 914 to "ZVQK". Any other selector
// returns 0 without sending. Returns -1 when the router reports the receiver
// absent (or a driver job record is missing), otherwise the block's result
// cut to 16 bits: the preset -1 when the receiver never wrote it.
int16_t RouteDriverMessage(void* record, void* args, int32_t selector);
