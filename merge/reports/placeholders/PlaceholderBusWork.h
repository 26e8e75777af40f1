// Points the merge plug-in's bus work at the data-placeholder expansion:
// the length-prefixed text of a bus request is expanded in place for its
// record (ExpandDataPlaceholders in expand mode), the count dropped.
#pragma once

#include <cstdint>

// The bus work's form: `text` length-prefixed, 256 bytes, in and out.
int16_t ExpandBusTextPlaceholders(uint8_t* text, int32_t record, void* passedOn);
void InstallPlaceholderBusWork();
