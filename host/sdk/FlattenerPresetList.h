// FlattenerPresetList: the session's transparency flattener presets
// (IID_IFLATTENERPRESETLIST): "[Low Resolution]", "[Medium Resolution]"
// (the default) and "[High Resolution]", in that order. Names only:
// nothing is flattened.
//
// Contract: indices from 0; a name outside the list, or an index out of
// range, gives 0 (UID) or an empty name. UIDs are 1.. by index.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "PMString.h"

HOST_API int32_t CountFlattenerPresets();
HOST_API PMString GetFlattenerPresetName(int32_t index);
HOST_API int32_t FindFlattenerPresetUID(const PMString& name);
HOST_API int32_t DefaultFlattenerPresetIndex();
