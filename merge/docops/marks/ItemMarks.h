// The marks on page items that change how the merge and the output treat
// them: the pass-thru mark of an image ('zvqL'), the variable-item mark
// ('zvqH'), and the PDF page-number options of a frame that shows a page of
// a PDF file ('zvqQ', the JSON text; 'zvqM', the older 32-bit page number in
// native byte order, or JSON when longer). All are blocks of the active
// mode's owner store; the marks hold four zero bytes and only their presence
// counts. Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "UIDRef.h"

class IHierarchy;

inline constexpr ClassID kPassThruAdornment{0xE2C15};
inline constexpr ClassID kVariableItemAdornment{0xE2C0B};

// Page 1 and the preference defaults for crop and transparency first; then
// 'zvqQ' (found with no data: -1; empty: 0 with the defaults; else its JSON,
// jsonFound 1), else 'zvqM' (4 bytes: the page; longer: its JSON), else -1.
// 0 when a block was read.
int32_t GetFramePdfPageNumber(const UIDRef& item, int32_t* page, int32_t* crop, int16_t* transparent,
                              int16_t* jsonFound);
// The same for a page item interface: -1 when it names no valid item.
int32_t GetItemPdfPageNumber(IPMUnknown* pageItem, int32_t* page, int32_t* crop, int16_t* transparent,
                             int16_t* jsonFound);

// 1 when the item carries the mark; 0 for the invalid reference.
int16_t HasPassThruMark(const UIDRef& item);
int16_t IsVariableItem(const UIDRef& item);

// Menu actions: each toggle is one undo step named by its menu key; the
// mark's block and its adornment go together.
void ToggleImagePassThru(const UIDRef& item);
void ToggleVariableItem(const UIDRef& item);

// Questions to the outside image module ('ZvqG'): the first 16-bit answer of
// selector 1352 (0 when it gives none), and the status of selector 1353
// (-1018 when the module is absent).
int16_t IsPassThruImage(const UIDRef& item);
// The same question, asked of a text frame: whether the module tagged it as
// a data frame.
inline int16_t IsTaggedDataFrame(const UIDRef& item) { return IsPassThruImage(item); }
int16_t GetItemPdfPageInfo(const UIDRef& item);
