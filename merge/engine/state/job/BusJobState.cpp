/*
 * Keeps the single BusJobState and resets it by assigning a fresh one.
 */
#include "engine/state/job/BusJobState.h"

namespace {
BusJobState gState;
}

BusJobState& BusJob() { return gState; }

void ResetBusJob() { gState = BusJobState{}; }
