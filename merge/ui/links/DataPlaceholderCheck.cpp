/*
 * Runs the placeholder expansion on a throwaway copy and returns its result.
 */
#include "ui/links/DataPlaceholderCheck.h"

int16_t CheckDataPlaceholders(const PMString& text, int32_t* count) {
    PMString copy(text);
    return ExpandDataPlaceholders(copy, 0, 0, count, nullptr);
}
