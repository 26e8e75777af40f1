// sarnetTagRec: the chart tag a page item carries as its 'ZVQq' block (a
// copy of the whole record, 268 bytes, written by the chart tagger panel
// through the frame suite). The name is a length-prefixed text that the
// document supplies: read it only through SarnetTagName, which keeps to the
// record. A block shorter than the record is no chart tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct sarnetTagRec {
    int32_t version;    // 1 for a tag built by the panel
    int32_t found;      // 0 when read from the selection, -1 when none
    uint8_t name[256];  // the chart name (the label the adornment shows)
    int32_t kind;       // the placement the panel's drop-down chose, 0-3
};
#pragma pack(pop)
static_assert(sizeof(sarnetTagRec) == 268);
static_assert(offsetof(sarnetTagRec, found) == 4);
static_assert(offsetof(sarnetTagRec, name) == 8);
static_assert(offsetof(sarnetTagRec, kind) == 264);

// The name's bytes (platform encoding), at most 255.
inline std::string SarnetTagName(const sarnetTagRec& tag) {
    return std::string(reinterpret_cast<const char*>(tag.name + 1), tag.name[0]);
}
