// The named-item list of a host object: the pages of a document, by the
// names its sections give them (the host's page list, interface 1324).
#pragma once

#include <cstdint>

#include "PMString.h"

class IPMUnknown;

// The count of the object's list; -1 for a null object or one without it.
int32_t GetNamedListCount(const IPMUnknown* object);
// The name of item `index` into `result` (empty for a null object, one
// without the list, or an index outside it).
void GetNamedListItemName(PMString& result, const IPMUnknown* object, int32_t index);
