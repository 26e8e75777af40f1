// The merge's document blocks: the label-sort layout ('zvqN', 20 bytes in
// native order as the label-sort dialog keeps them) and the preflight
// information text ('zvqO', UTF-8 without a terminator; an empty text is an
// empty block). A null or invalid document means the front document.
// Results: 0 read or written, 1 not. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

inline constexpr int32_t kItemNotesSize = 20;

int16_t ReadItemNotes(const UIDRef* document, uint8_t* notes);
int16_t WriteItemNotes(const UIDRef* document, const uint8_t* notes);
int16_t ReadItemInfoText(const UIDRef* document, PMString* text);
int16_t WriteItemInfoText(const UIDRef* document, const PMString& text);

// The front document's data-tag and Sarnet chart-tag display switches, each
// one command: the command's result, 1 without a front document.
int32_t SetDataTagsDisplayed(bool on);
int32_t SetSarnetChartTagsDisplayed(bool on);
