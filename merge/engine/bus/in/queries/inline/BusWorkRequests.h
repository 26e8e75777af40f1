// Bus requests whose work belongs to later owners (BusWorkHooks): the
// argument checks are made here, so a sender that leaves out a required
// pointer gets 1 and nothing runs.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 59: a1 document interface (may be null), a2 out error text
// (length-prefixed, emptied first when given); the walk's result.
int16_t DeleteTessaryItems(const MergeBusCall& call);
// 558, 1207: a1 document reference (required; the invalid one names the
// front document), a2 definition name, a3 pointer to the re-apply flag.
int16_t AttachDDFToDocument(const MergeBusCall& call);
// 1275: a1 host string (in/out), a2 record number (required), a3 passed on.
// Status 0 once the expansion ran.
int16_t ExpandDataPlaceholders(const MergeBusCall& call);
