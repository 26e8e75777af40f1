// Handlers the dispatcher runs itself: the no-work selectors, the end of a
// driver's output job and the two direct mode switches.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 571, 1306: status 0 and nothing else.
int16_t AnswerStatusZero(const MergeBusCall& call);
// 621: the job's starting side number becomes 0; the starting sheet number
// stays. Status 0.
int16_t FinishOutputJob(const MergeBusCall& call);
// 1262, 1263: the mode switch's status for the Vendora or the Corvane mode,
// nothing changing when the plug-in is in that mode already.
int16_t SwitchToVendoraMode(const MergeBusCall& call);
int16_t SwitchToCorvaneMode(const MergeBusCall& call);
