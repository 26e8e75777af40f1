// The stored form of an item's index tags: version (2 when written), count,
// then each tag's manufacturer, four levels and, from version 2, its page
// text, every text in the stream's own string form.
//
// Stored lists come from documents: a count that is negative or larger than
// the bytes left could hold, or a text past the end, fails the stream (the
// host then refuses the object's data) and leaves the list empty.
#pragma once

#include "IPMStream.h"
#include "tags/IndexTag.h"

inline constexpr int32_t kIndexTagStreamVersion = 2;

// Reading empties `tags` first and gives each tag read `owner` as its item.
// False when a stored list could not be read.
bool ReadWriteIndexTags(IPMStream* stream, IndexTagList& tags, const UIDRef& owner);
