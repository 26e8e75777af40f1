// What drivers and companion plug-ins ask about one page item's link and
// the link definitions it names, and the few small item requests answered
// inside the call. Each out value is cleared first where the request has
// one.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 1278: a2 (int16) the kind of the extraction record the item a1's
// variable link names, in the current record definition; 1 when the item
// has no readable link or the definition has no such record. a3, when
// given, is a 256-byte length-prefixed buffer that gets the record's name
// (emptied first); the callers that send only a1 and a2 leave it null.
int16_t GetItemLinkKind(const MergeBusCall& call);
// 548: a2 (byte) 1 when the page item a1, or an item of its group,
// holds anything variable (ItemHoldsVariableContent), else 0. Status 0.
int16_t QueryItemVariability(const MergeBusCall& call);
// 584: a2 (int16) the type of the extraction record named a1
// (length-prefixed); -6002 without a current definition, -6006 when it has
// no such record.
int16_t GetFieldKind(const MergeBusCall& call);
// 587: with a1 and a2, a2 (int16) is 1 when the item carries PDF
// page-number data, else 0. Status 0.
int16_t HasItemLinkData(const MergeBusCall& call);
// 1279: with a1 and a2, the PDF page number of the item a1 becomes *a2,
// crop a3 and transparency a4 (either may be null: kept). Status 0.
int16_t SetItemPdfPageNumber(const MergeBusCall& call);
// 1256: a1 (int16) 0 in the price mode, else the preference byte
// `keyWidgetsOffInMergeMode`; a2 (int16) the current mode. Status 0.
int16_t GetModuleMode(const MergeBusCall& call);
