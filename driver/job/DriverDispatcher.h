// DriverDispatcher: the driver's answers on the module bus, and its one-time
// registration with the merge plug-in.
//
// DispatchDriverCommand sets the block's result to 0 and switches on the
// selector: 306 starts a job (refused with -6022 while one runs), 307 is the
// merge plug-in's poll, 401 and 402 its probe and completions, 1215, 1245,
// 1247 and 1249 the outside clients' settings; anything else answers -1.
#pragma once

#include <cstdint>

#include "bus/ModuleCallBlock.h"

inline constexpr int32_t kDriverJobRefused = -6022;

void DispatchDriverCommand(ModuleCallBlock* block);

// Registers once per load, on the first call after start-up finished.
void EnsureDriverRegistered();
// 0, -1050 (merge plug-in too old or refusing the version), -1708 (absent or
// not answering) or the status the merge plug-in reported.
int16_t RegisterDriverWithMerge(const char* name, int32_t driverType, int32_t extra);

// The idle task's work: answers the delay until the next call.
uint32_t RunDriverIdleTask();
