// Points the callers of the data-placeholder expansion at it: the merge
// plug-in's bus work (the host string of a bus request, expanded in place
// for its record, the count dropped) and the keyword evaluation of
// bar-code texts. The text pull's seam has it as its default.
#pragma once

#include <cstdint>

#include "PMString.h"

// The bus work's form: `text` (may be null) in and out.
int16_t ExpandBusTextPlaceholders(PMString* text, int32_t record, void* passedOn);
void InstallDataPlaceholderHooks();
