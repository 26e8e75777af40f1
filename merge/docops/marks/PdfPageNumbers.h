// Setting and removing the PDF page number of a frame that places a PDF
// file: the 'zvqQ' JSON, the older 'zvqM' page number where one is kept, and
// the page-number adornment. Each is one undo step. Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "UIDRef.h"

inline constexpr ClassID kPdfPageNumberAdornment{0x1B9E18};

// A null crop or transparency keeps the item's current value (or the
// preference default on a frame that has none). An invalid item: nothing.
void SetPdfPageNumber(const UIDRef& item, int32_t pageNumber, const int32_t* cropTo, const int16_t* transparent);
void RemovePdfPageNumber(const UIDRef& item);

// The module-bus request 1279 of the merge plug-in: item and page required,
// crop and transparency either may be null. Status and result are 0 always.
int16_t HandleSetPdfPageNumberRequest(const UIDRef* item, const int32_t* pageNumber, const int32_t* cropTo,
                                      const int16_t* transparent, int32_t* result);
