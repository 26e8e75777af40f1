// The check the dialogs run on a text a user typed before they keep it:
// every data placeholder (reports/placeholders/DataPlaceholders.h) must
// name an extraction record of the current record definition.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "reports/placeholders/DataPlaceholders.h"

// The placeholders checked by name (byte by byte, case-sensitive, without
// their "++" or "--"). `count` (may be null) gets the number of
// placeholders met, literal and empty ones included. 0, or -1 when one
// names no record or there is no current definition.
int16_t CheckDataPlaceholders(const PMString& text, int32_t* count);
