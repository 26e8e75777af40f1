// Work of bus requests answered inside the call whose owners come later,
// each a hook its owner installs. An unset hook is work not built yet: its
// request answers -1, "a request not carried out", and changes nothing.
// - deleteTessaryItems: the walk that removes the placed item groups of a
//   document (null: none given) between the walker's page bounds, its
//   error text into `errorText` (length-prefixed, 256 bytes, may be null);
//   DeleteTessaryItemsFromBus, installed at start-up;
// - attachRecordDefinition: the named record definition attached to a
//   document and, with `reapply`, applied again and stored with it;
//   AttachRecordDefinition, installed at start-up;
// - expandDataPlaceholders: the data placeholders of a host string
//   expanded in place for a record number; ExpandBusTextPlaceholders,
//   installed at start-up.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

class IDocument;

struct BusWorkHooks {
    int16_t (*deleteTessaryItems)(IDocument* document, uint8_t* errorText) = nullptr;
    int16_t (*attachRecordDefinition)(const UIDRef& document, const uint8_t* name, bool reapply) = nullptr;
    int16_t (*expandDataPlaceholders)(PMString* text, int32_t record, void* passedOn) = nullptr;
};

BusWorkHooks& BusWork();
