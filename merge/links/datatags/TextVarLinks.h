// The variable links of text: the link a data tag carries, found after or
// before a position of a story.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "links/VarLinkRec.h"

// Sets the load state to -1, finds the next tag (as GetNextDataTag) and,
// when it carries data, decodes it into `link` (load state 0 on success).
// The tag's extent goes to `tagStart` and `tagLength` (-1 without a tag).
// The decoder's status, or 0xFFFF when there is no tag or it has no data.
uint16_t GetNextTextVarLink(const ITextModel* story, int32_t start, int32_t length, dbLinkRec* link,
                            int32_t* tagStart, int32_t* tagLength);
// The same for the tag at the position, or the first that starts within
// `length` characters after it (as FindDataTagAt).
uint16_t GetTextVarLinkAt(const ITextModel* story, int32_t start, int32_t length, dbLinkRec* link,
                          int32_t* tagStart, int32_t* tagLength);
// The same for the tag before the position (as GetPreviousDataTag).
uint16_t GetPreviousTextVarLink(const ITextModel* story, int32_t start, int32_t length, dbLinkRec* link,
                                int32_t* tagStart, int32_t* tagLength);
