// The merge plug-in's calls to the output drivers: the completion of a
// deferred request, and the poll of the running driver.
#pragma once

#include <cstdint>

// Sends the deferred completion (selector 402, preset -1) to the driver
// whose request is outstanding: writes the status (widened to 32 bits) and
// the stop flag into the completion block, sends it as the first record with
// no argument record, then forgets the requester. Does nothing without an
// outstanding request. Always returns 0.
int16_t SendDeferredCompletion(uint8_t stopFlag, int16_t status);

// Polls (selector 307) the first registered driver of `driverType` that has
// a module code, through the driver router, with a zero-filled 224-byte job
// record carrying that code and the eight pointers as a1..a8. -1 without
// sending when no such driver is registered; else the router's answer.
int16_t CallRegisteredDriver(int32_t driverType, uint8_t* busy, int32_t* zero, int32_t* percent,
                             int32_t* recordsWithProblems, int32_t* recordsWithoutProblems, int32_t* omittedPages,
                             uint8_t* cancel, uint8_t* runNow);
