// The report item list: one list for the whole plug-in, filled during a
// merge by the overset-text report (a page item, the start of its story's
// text and three numbers per entry), read by the report and preview dialogs
// and cleared when an output run ends or a merge's document processing
// starts over. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

// Appends an entry for `item`; `kind` holds a byte value.
void AddNamedItem(const UIDRef& item, const PMString& name, int16_t kind, int16_t value, int32_t number);
int32_t GetNamedItemCount();
// Copies entry `index` into the outputs given (each may be null) and
// returns 1; 0 with the outputs untouched for an index outside the list.
int16_t GetNamedItem(int32_t index, UIDRef* item, PMString* name, int16_t* kind, int16_t* value, int32_t* number);
// Empties the list (its storage stays).
void ClearNamedItems();
