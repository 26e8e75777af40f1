// The host's add-adornment and remove-adornment commands for one page item,
// processed inside the caller's sequence: the host's error code (0 done).
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "UIDRef.h"

int32_t ProcessAdornmentCommand(const UIDRef& item, ClassID adornment, bool add);
