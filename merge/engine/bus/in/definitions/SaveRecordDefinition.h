// 2021 (old-style, no arguments): the current record definition is read
// into an edit block and stored back, the set is saved, the definition is
// stored with the front document and the definitions are marked changed.
//
// 2024 (old-style, no arguments) does the same with the rule data the rules
// module hands over (its 2014: the module fills a pointer variable with a
// block from the session memory and a 32-bit size; this call frees the
// block): that data becomes the definition's rule data and its rule-set
// flag is set. Without the module, or when it hands over nothing usable (an
// error answer, no block, a size that is not 1 to the block's size), the
// definition keeps its rule data. Afterwards the definition's name is also
// stored in the front document's settings, with the alert
// "0x1B9B00kVNCVErrorSavingSlugWithDocument" when that write fails.
//
// What fails is left in the engine status, which the dispatcher reports.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t SaveRecordDefinitionRecord(const MergeBusCall& call);
int16_t SaveRecordDefinitionWithDocumentRecord(const MergeBusCall& call);
