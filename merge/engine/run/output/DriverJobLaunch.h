// LaunchDriverJob: hands the output run's job to the first registered
// driver of a type (selector 306, through the driver router).
//
// The job record is filled from the merge state as the run's start left it,
// the preferences' three driver job options, the bus-job flags and the
// automation status settings; the argument record carries the link-key
// count. Returns the 16-bit result of the call, or -1 without sending when
// no slot of that type has a module code (the placeholder and the entries
// the registry builds itself have none).
#pragma once

#include <cstdint>

int16_t LaunchDriverJob(int32_t driverType);
