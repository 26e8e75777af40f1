// What outside modules (the catalogue indexing among them) read of a
// variable link over the bus: the link of a page item (591, 598) and the
// text link at a position of a story or of the story a text frame shows
// (592, 597).
//
// Length-prefixed outputs are the caller's 256-byte buffers, emptied first
// and written only when given. The joined auxiliary keys (", " between
// them) and the range's text come back as new pointer blocks (NewPtr) whose
// addresses go where the caller's pointer variables are; the caller frees
// them with DisposePtr. A link is reported only when it decodes and its
// load state is 0.
//
// An item's link text and link type are the position of the document page
// it lies on, as text ("7" for the seventh page), and the index of that
// page's spread; for a text link, those of the frame that shows the link's
// start. An item on no document page (on the pasteboard or a master, or
// text that no frame shows) keeps "0" and 0.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kBusSelectionOption = -6077;
inline constexpr int16_t kBusSelectionBounds = -6078;

// 591, 598: a1 item (UIDRef); a2 extraction-record name, a3 key, a4 rule,
// a5 search criteria, a6 style record, a7 to a9 notes 1 to 3, a10 (char**)
// the auxiliary keys, a11 link text, a12 (int32) link type, a13 (byte) the
// link flag. 0 when reported, 1 otherwise.
int16_t GetItemVarLink(const MergeBusCall& call);
// 592, 597: a1 story or text frame (with a19 set: a table), a2 (int32)
// text index, a3 (byte) 1: the link ending at a2, else the link at or after
// a2; outputs a4 extraction record, a5 key, a6 rule, a7 search criteria, a8
// style record, a9 to a11 notes, a12 (char**) auxiliary keys, a13 (char**)
// the range's text, a14 link text, a15 (int32) link type, a16 and a17
// (int32) the range's start and end, a18 (byte) link flag, a21 to a24
// (PMReal) the range's bounds in pasteboard coordinates (left, top, right,
// bottom) when a20 (int32, 0 to 4) is not 0; a25 (byte) whether the
// selection's text suite may be asked (1 when missing). 0 found; 1 no link
// or a bad reference; -6077 a20 above 4; -6078 bounds not computable.
int16_t GetSelectionLinkInfo(const MergeBusCall& call);
