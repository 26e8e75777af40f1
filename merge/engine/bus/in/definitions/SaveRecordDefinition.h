// 2021 (old-style, no arguments): the current record definition is read
// into an edit block and stored back, the set is saved, the definition is
// stored with the front document and the definitions are marked changed.
// What fails is left in the engine status, which the dispatcher reports.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t SaveRecordDefinitionRecord(const MergeBusCall& call);
