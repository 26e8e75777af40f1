// AttributesInEffect: the attribute values in effect at one index of a
// story, many classes at once, as the session's attribute utilities find
// them one by one (the character run's overrides and its style's bases,
// then the paragraph's, then the root paragraph style), without making an
// attribute object for each.
//
// The answers point into the story's strands and the document's styles:
// they stay valid until either changes, and the caller must not keep them
// past a command.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AttrValues.h"
#include "StoryEdit.h"

namespace host {

struct AttributeQuery {
    ClassID cls;
    bool paragraph = false;  // a paragraph attribute: looked up on the paragraph strand only
};

// The query for `cls`, its kind found once.
AttributeQuery QueryFor(ClassID cls);

// For each of `count` queries, the value in effect at `index` in `out` (null
// where none, or when `index` lies outside the story).
void ValuesInEffect(const StoryEdit& edit, int32_t index, const AttributeQuery* queries, std::size_t count,
                    const AttrValue** out);

}  // namespace host
