// Turning the text tags of a story range into data tags.
#pragma once

#include <cstdint>

#include "ITextModel.h"

// Parses [start, start + length) of the story (positions of the story) and,
// from the last tag to the first, puts each valid tag whose apply flag asks
// for it on its content as a data tag of the current mode and deletes its
// markup. Each invalid tag costs one abort-or-continue alert; Abort stops.
// An applying failure shows "0x1B9B00kVNCVErrorApplySequenceFailed" and
// stops, leaving that tag and the ones before it as text.
// 0 when done (also for a null story or an empty range); -1 when the text
// cannot be copied; 6 when the parser ran out of memory (nothing applied).
int32_t ParseDataTagsInText(const ITextModel* story, int32_t start, int32_t length);
