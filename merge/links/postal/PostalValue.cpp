/*
 * Swaps a counted block for a new one, zeroing the outputs before allocating so that a failure
 * leaves no dangling pointer. `text` must not point into the old block, which is freed before the
 * copy.
 */
#include "links/postal/PostalValue.h"

#include <cstring>

#include "memory/Pointers.h"

bool ReplaceValueBlock(uint8_t** value, int32_t* length, std::string_view text) {
    if (!value || !length) return false;
    if (*value) DisposePtr(*value);
    *value = nullptr;
    *length = 0;
    if (text.empty()) return true;
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(text.size())));
    if (!block) return false;
    std::memcpy(block, text.data(), text.size());
    *value = block;
    *length = static_cast<int32_t>(text.size());
    return true;
}
