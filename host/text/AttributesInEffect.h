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
#include <utility>
#include <vector>

#include "AttrValues.h"
#include "StoryEdit.h"

namespace host {

struct AttributeQuery {
    ClassID cls;
    bool paragraph = false;  // a paragraph attribute: looked up on the paragraph strand only
};

// The query for `cls`, its kind found once.
AttributeQuery QueryFor(ClassID cls);

class StyleInfoImpl;

// The styles that the lookups of one reading of a document's text meet,
// each found once. Good while no command runs: the caller makes one for a
// reading and drops it before anything changes.
class StyleLookups {
public:
    explicit StyleLookups(IDataBase* db) : db_(db) {}
    const StyleInfoImpl* Style(UID style);
    const StyleInfoImpl* Root();  // the root paragraph style

private:
    IDataBase* db_;
    std::vector<std::pair<UID, const StyleInfoImpl*>> found_;
    const StyleInfoImpl* root_ = nullptr;
    bool rootFound_ = false;
};

// For each of `count` queries, the value in effect at `index` in `out` (null
// where none, or when `index` lies outside the story). With `styles`, the
// styles are looked up through it.
void ValuesInEffect(const StoryEdit& edit, int32_t index, const AttributeQuery* queries, std::size_t count,
                    const AttrValue** out, StyleLookups* styles = nullptr);

}  // namespace host
