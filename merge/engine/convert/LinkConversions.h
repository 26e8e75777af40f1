// The document-changing link operations behind menus, panels and the bus:
// - ConvertTextTagsToVarLinks: the text tags of every story become text
//   links, then every tag frame becomes the frame link (and rule) of the
//   page item it lies over;
// - ConvertVarLinksToTextTags: every text link of the active mode is
//   written back as a text tag around its text;
// - ToggleTagDisplay: the front document's data-tags-displayed setting is
//   switched and every link shows its tag or its data text;
// - TraceLinksOfDocument: each text link of the front document in turn in
//   a yes/no alert, until "No";
// - AssignVarLinkToText: one link put on a text range.
// The conversions and the toggle each run in one command sequence named by
// their key, so the host undoes them as one step; a sequence that cannot be
// begun, or a callback that cannot be built, ends in one error alert (the
// sequence ended all the same). Main thread only.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"
#include "links/VarLinkRec.h"

class IDocument;

// The result of ending the sequence; 0 when none could be begun; 1 without
// a document.
int32_t ConvertTextTagsToVarLinks(IDocument* document);
int32_t ConvertVarLinksToTextTags(IDocument* document);
// The same on the front document (the menu actions).
void ConvertFrontDocumentTextTags();
void ConvertFrontDocumentLinksToTags();

// The result of ending the sequence; 0 when none could be begun or there
// is no front document.
int32_t ToggleTagDisplay();
// The walk's result; 1 without a front document.
int32_t TraceLinksOfDocument();

// A non-zero `status` is returned at once; without story or link, 0. A
// non-empty `replacement` takes the range's place first (the attributes
// around it kept) and the range becomes its characters; `dropLast` leaves
// the last character out; an empty range ends with 0. The link is put on
// the range as one data tag of the active mode (tags there before are
// replaced); the range goes to the outputs. An encoding error is returned;
// a tag that could not be put on shows "0x1B9B00kVNCVErrorApplySequenceFailed".
int16_t AssignVarLinkToText(ITextModel* story, int32_t start, int32_t length, const PMString* replacement,
                            int16_t dropLast, const dbLinkRec* link, int32_t* outStart, int32_t* outLength,
                            int16_t status);
