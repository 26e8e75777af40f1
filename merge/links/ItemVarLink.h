// The variable link of a whole page item: a VarLinkRec kept as the item's
// attached data 'ZVQp', in the store of the current mode's owner
// (MergeModuleMode).
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "links/VarLinkRec.h"

// Sets the load state to -1, then reads and decodes the item's link; the
// load state becomes 0 when decoding succeeds. Returns the decoder's status,
// or 0 when the item holds no link. The decoded link's kind stays 0; where
// the kind matters, `typeCode` (may be null) receives the stored record's
// type code (2 x kind + lk flag), 0 when the item holds no link.
int16_t LoadVarLinkFromItem(const UIDRef& item, dbLinkRec* link, int16_t* typeCode = nullptr);
// Encodes the link and writes it to the item. 0 on success, -1 when encoding
// failed or the write did not succeed.
int16_t StoreVarLinkOnItem(const UIDRef& item, const dbLinkRec* link);
