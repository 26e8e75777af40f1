// Updating a document's linked files and checking its resources in one
// request (1220 in the merge mode, 1264 in the price mode).
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/MergeBusCall.h"

// Relinks the missing placed graphics of the document's items without a
// variable link to the files of the same name the asset search finds (the
// document is counted first for the progress). `text` (length-prefixed)
// must be given and not empty, else nothing is done and the answer is 0;
// `flag` is not read. 1 when the document cannot be reached, else the
// walk's status.
int16_t UpdateLinkedFiles(const UIDRef& document, const uint8_t* text, int16_t flag);

// 1220, 1264: a1 document (null or the invalid reference: the front
// document), a2 the text for UpdateLinkedFiles. When the update answers 0
// the document's resources are checked and reported, each output only when
// given (32-bit): a3 the overset text frames without links, a4, a5, a6 the
// linked-file problems whose second value is 2, 1 and 3, a7 and a8 0, a9 the
// fonts of placed graphics found wanting, a10 the graphic links checked;
// the three lists and both item counts are emptied afterwards. The
// update's status.
int16_t UpdateLinkedFilesAndCheck(const MergeBusCall& call);
