// The rules module's answer to selector 2036 (the rule references of a
// document): a count and up to 64 fixed records, written by the module into
// the caller's block. The count and the length bytes come from outside and
// are read within the block.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kDocumentRuleRefMax = 64;

#pragma pack(push, 1)
struct DocumentRuleRefRecord {
    uint8_t ruleName[256];  // length-prefixed
    int32_t type;
    uint8_t pageName[256];
    uint8_t status[256];
    uint8_t itemRef[16];  // the item's UIDRef
};
struct DocumentRuleRefList {
    int32_t count;
    DocumentRuleRefRecord records[kDocumentRuleRefMax];
};
#pragma pack(pop)
static_assert(sizeof(DocumentRuleRefRecord) == 788);
static_assert(offsetof(DocumentRuleRefRecord, type) == 256);
static_assert(offsetof(DocumentRuleRefRecord, itemRef) == 772);
static_assert(sizeof(DocumentRuleRefList) == 4 + 64 * 788);
