// Stepping from data tag to data tag through a whole story, across the
// threads of its table cells (the link panel's next and previous buttons
// on a table selection).
//
// A tag here is the run of characters that carry the active mode's
// data-tag text attribute with one stamp; neighbouring runs with equal
// stamps are one tag, whatever thread they lie in. Found tags are reported
// without the end mark of the thread that holds their start.
#pragma once

#include <cstdint>

#include "IDataTagTextAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"

namespace suites {

struct SteppedTag {
    int32_t start = -1;
    int32_t length = -1;
    InterfacePtr<IDataTagTextAttr> attr;
};

// With a caret on a tag's first character: that tag; inside a tag, or with
// a range: the tag after the one the range touches; in untagged text: the
// first tag after the position. False when there is none.
bool FindNextDataTag(ITextModel* story, int32_t start, int32_t length, SteppedTag* tag);
// The tag before the one the range touches, or before the position; a
// caret on a thread's end mark looks from there. False when there is none.
bool FindPreviousDataTag(ITextModel* story, int32_t start, int32_t length, SteppedTag* tag);

}  // namespace suites
