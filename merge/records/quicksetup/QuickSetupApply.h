// A quick setup made into the record definition: the fields, key field,
// delimiters, qualifier and encoding of the settings, and (a new setup)
// one variable link per field in place of every link the definition had,
// or (a remap) new links only for the fields that ask for one.
#pragma once

#include <cstdint>

#include "records/quicksetup/QuickSetupSettings.h"

// 0, 1 without memory (nothing changed then), or the status of finding or
// editing the definition named `definitionName` (length-prefixed).
int16_t ApplyQuickSetup(const uint8_t* definitionName, const QuickSetupSettings& settings, bool remap);
