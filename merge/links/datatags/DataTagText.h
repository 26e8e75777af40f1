// Data tags in a story's text: finding a tag's extent, and removing and
// applying tags through the host's text commands. The data-tag manager and
// the text-tag parser share these.
//
// A tag is a maximal run of characters of one story thread that carry the
// current mode's data-tag text attribute, whose first text is the mode's
// product word, with one stamp (see IVNCVDataTagManager.h). Runs are read
// from the story's character strand; no search leaves the thread of the
// position it starts at.
#pragma once

#include <cstdint>

#include "IDataTagTextAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMString.h"

struct FoundDataTag {
    int32_t start = -1;
    int32_t length = -1;  // one less when the tag reaches its thread's end
    InterfacePtr<IDataTagTextAttr> attr;  // a copy of the tag's attribute
};

// The tag at `position`, or the first found from there in `length`
// characters of its thread. With a length of 0 the last character of a
// thread has no tag. False (tag unchanged) when there is none.
bool FindDataTagAt(const ITextModel* story, int32_t position, int32_t length, FoundDataTag* tag);
// The tag after the position (a tag covering it is passed over when
// `length` is not 0 or the position is not its start).
bool FindNextDataTag(const ITextModel* story, int32_t position, int32_t length, FoundDataTag* tag);
// The tag before the position, or before the tag that covers it.
bool FindPreviousDataTag(const ITextModel* story, int32_t position, FoundDataTag* tag);

// Removes the current mode's attribute from the parts of [start, start +
// length) that tags cover, one command a tag; the first failing command's
// result, else 0.
int32_t RemoveDataTagsInRange(const ITextModel* story, int32_t start, int32_t length);

// Removes the tags of the range (a failure: the remove alert and its
// result); with `data` (consumed) puts a new tag with the keys on the
// range, leaving out the story's final mark. 0, or the failure.
int16_t ApplyDataTagToText(const ITextModel* story, const PMString* keys, void* data, int32_t start,
                           int32_t length);

// Fills the four keys (when given) and a copy of the tag's data (when
// `data` is given; null without data or memory).
void ReadDataTag(const IDataTagTextAttr* attr, PMString* keys, void** data);
