/*
 * Fills placeholders in two ways. ReplaceCaretParams copies a length-prefixed text byte by byte
 * into a new buffer. The two PMString functions first list the placeholders of the incoming text,
 * then assign values to them and let Fill edit the text. Neither way scans inserted values, so a
 * caret inside one is not taken for a placeholder.
 */
#include "alerts/CaretParams.h"

#include <array>
#include <vector>

#include "strings/PStrCopy.h"

namespace {

struct Placeholder {
    int32_t position;  // of the "^", in characters
    int32_t digit;
    // Borrowed from the caller; while it is null, Fill leaves the placeholder in the text as it
    // stands.
    const PMString* value = nullptr;
};

// The placeholders "^0".."^3" of the text, in text order.
std::vector<Placeholder> FindPlaceholders(const PMString& text) {
    std::vector<Placeholder> found;
    const int32_t count = text.CharCount();
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (text.GetChar(i) != U'^') continue;
        const char32_t next = text.GetChar(i + 1);
        // Another character after the caret leaves both in place, and the scan goes on with that
        // character, so "^^1" still yields the "^1" at position 1. ReplaceCaretParams differs: it
        // turns "^^1" into "1".
        if (next < U'0' || next > U'3') continue;
        found.push_back({i, static_cast<int32_t>(next - U'0')});
        ++i;
    }
    return found;
}

// Puts the assigned values in place of their placeholders, from the end so
// that earlier positions stay valid.
void Fill(PMString& text, const std::vector<Placeholder>& placeholders) {
    for (auto it = placeholders.rbegin(); it != placeholders.rend(); ++it) {
        if (!it->value) continue;
        text.Remove(it->position, 2);
        text.Insert(*it->value, it->position);
    }
}

Placeholder* FirstUnfilled(std::vector<Placeholder>& placeholders, int32_t digit) {
    for (Placeholder& p : placeholders)
        if (p.digit == digit && !p.value) return &p;
    return nullptr;
}

}  // namespace

void ReplaceCaretParams(PStr255 text, const PStr255 value1, const PStr255 value2, const PStr255 value3) {
    if (!text) return;
    PStr255 result = {0};
    const unsigned char* values[] = {value1, value2, value3};
    const int32_t length = text[0];
    for (int32_t i = 1; i <= length; ++i) {
        const unsigned char byte = text[i];
        if (byte != '^') {
            // The check also keeps the one-byte length from wrapping to 0 after 255.
            if (result[0] < kPStrMaxLength) result[++result[0]] = byte;
            continue;
        }
        if (i == length) break;  // a lone caret at the end
        const unsigned char selector = text[++i];
        if (selector >= '1' && selector <= '3' && values[selector - '1']) AppendPStr(result, values[selector - '1']);
    }
    CopyPStr(text, result);
}

// A value's number does not tie it to a digit. With "^2 ^1 ^1" and the values A and B, A takes the
// first "^1" and B the second, giving "^2 A B"; a third value would go to "^2".
void ReplaceCaretParamsPM(PMString& text, const PMString* value0, const PMString* value1, const PMString* value2,
                          const PMString* value3) {
    std::vector<Placeholder> placeholders = FindPlaceholders(text);
    for (const PMString* value : {value0, value1, value2, value3}) {
        if (!value) continue;
        for (int32_t digit = 0; digit <= 3; ++digit) {
            if (Placeholder* p = FirstUnfilled(placeholders, digit)) {
                p->value = value;
                break;
            }
        }
    }
    Fill(text, placeholders);
}

void ReplaceFirstCaretParamsPM(PMString& text, const PMString* value0, const PMString* value1,
                               const PMString* value2) {
    std::vector<Placeholder> placeholders = FindPlaceholders(text);
    const std::array<const PMString*, 3> values{value0, value1, value2};
    // Here each value goes only to its own digit, and once: "^1 ^1" with value1 X becomes "X ^1",
    // and "^3" is left alone.
    for (int32_t digit = 0; digit < 3; ++digit) {
        if (!values[digit]) continue;
        if (Placeholder* p = FirstUnfilled(placeholders, digit)) p->value = values[digit];
    }
    Fill(text, placeholders);
}
