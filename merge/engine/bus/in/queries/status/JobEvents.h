// The job's event list: up to ten distinct 32-bit event codes that drivers
// and the preflight checks report while a job runs (1 cancelled, 2 a page
// omitted by a page rule, 3 a page set omitted for errors); a free slot is
// 0. Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// Stores `code` unless the list holds it already. 0, or 1 when the ten
// slots hold other codes (the code is dropped).
int16_t AddJobEventCode(int32_t code);
// 1223: a1 points to the code; without a1 status 0 and nothing changes.
int16_t ReportJobEvent(const MergeBusCall& call);
