// A fragment drop-down of the record-definition dialogs: a first item for
// "none", then the fragments the SQL or HTTP data module lists for a data
// source, with the stored fragment selected (appended when the module no
// longer lists it, so a setting is never dropped by showing it).
#pragma once

#include <cstdint>

#include "IDs.h"
#include "records/definitions/RecordDefinition.h"

class IPanelControlData;

// `source` is the data source's name (length-prefixed); `stored` the
// setting shown.
void FillFragmentPopup(const IPanelControlData* panel, WidgetID popup, const char* firstItemKey, bool sql,
                       const uint8_t* source, const FlaggedText256& stored);
