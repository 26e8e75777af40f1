// The job figures a requester polls while a merge, price or output job
// runs. Every output is written only when its pointer is given; the reply
// status is the job result.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 567: the price job's figures (a3 its state, a6 the resource-list count).
int16_t GetPriceJobStatus(const MergeBusCall& call);
// 1206: the merge job's figures; a1 is OR-ed into the cancel request.
int16_t GetMergeJobStatus(const MergeBusCall& call);
// 1253: the three problem counts (a1..a3) and the event list (a4).
int16_t GetJobStatusFigures(const MergeBusCall& call);

// The idle step run while the requester keeps the run-step flag set; null
// runs nothing. Owner: the merge plug-in's idle task.
using JobIdleStep = void (*)();
void SetJobIdleStep(JobIdleStep step);
