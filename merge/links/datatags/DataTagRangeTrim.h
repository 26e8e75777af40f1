// Taking the data-tag text attribute off a whole story, and keeping tabs
// and line breaks at the ends of a tagged range out of its tag.
#pragma once

#include <cstdint>

#include "AttributeBossList.h"
#include "ITextModel.h"
#include "UIDRef.h"
#include "WideString.h"

// Removes the current mode's data-tag text attribute from the story of the
// text frame `frame`, from its first character up to its final mark
// (excluded). Nothing when the frame shows no story.
void ClearDataTagAttrInStory(const UIDRef& frame);

// The range [*start, *start + *length), whose last `tail` characters are
// not tagged: leading and then trailing TAB, LF and CR characters of its
// tagged part are left out of the tag. When there are any, the attribute of
// the current mode is removed from the tagged part, the range shrinks past
// them and, when anything is left, `attributes` (the tag's attribute list)
// is applied to its tagged part again. `scratch` is a work string, left
// empty. The number of characters left out.
int32_t ClearDataTagAttrInRange(const ITextModel* story, int32_t* start, int32_t* length, int32_t tail,
                                WideString* scratch, const AttributeBossList& attributes);
