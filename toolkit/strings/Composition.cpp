/*
 * Turns base letters followed by combining marks into precomposed letters, working directly on
 * UTF-8 bytes. SetPMStringFromPStrComposed runs that step into a local buffer, validates the
 * result as UTF-8, converts it to the platform encoding and only then overwrites its argument.
 */
#include "strings/Composition.h"

#include <iterator>
#include <string>
#include <string_view>

#include "PMString.h"
#include "strings/PStrCopy.h"

namespace {

struct CompositionRow {
    unsigned char base;
    char16_t mark;      // the combining mark, U+0300..U+036F
    char16_t composed;  // the precomposed letter, two bytes in UTF-8
};

// The canonical compositions, in the order they are tried.
constexpr CompositionRow kRows[] = {
    {'A', 0x300, 0xC0}, {'E', 0x300, 0xC8}, {'I', 0x300, 0xCC}, {'O', 0x300, 0xD2}, {'U', 0x300, 0xD9},
    {'a', 0x300, 0xE0}, {'e', 0x300, 0xE8}, {'i', 0x300, 0xEC}, {'o', 0x300, 0xF2}, {'u', 0x300, 0xF9},
    {'A', 0x301, 0xC1}, {'E', 0x301, 0xC9}, {'I', 0x301, 0xCD}, {'O', 0x301, 0xD3}, {'U', 0x301, 0xDA},
    {'a', 0x301, 0xE1}, {'e', 0x301, 0xE9}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3}, {'u', 0x301, 0xFA},
    {'A', 0x302, 0xC2}, {'E', 0x302, 0xCA}, {'I', 0x302, 0xCE}, {'O', 0x302, 0xD4}, {'U', 0x302, 0xDB},
    {'a', 0x302, 0xE2}, {'e', 0x302, 0xEA}, {'i', 0x302, 0xEE}, {'o', 0x302, 0xF4}, {'u', 0x302, 0xFB},
    {'A', 0x303, 0xC3}, {'N', 0x303, 0xD1}, {'O', 0x303, 0xD5}, {'a', 0x303, 0xE3}, {'n', 0x303, 0xF1},
    {'o', 0x303, 0xF5},
    {'A', 0x308, 0xC4}, {'E', 0x308, 0xCB}, {'I', 0x308, 0xCF}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC},
    {'Y', 0x308, 0x178}, {'a', 0x308, 0xE4}, {'e', 0x308, 0xEB}, {'i', 0x308, 0xEF}, {'o', 0x308, 0xF6},
    {'u', 0x308, 0xFC}, {'y', 0x308, 0xFF},
    {'A', 0x30A, 0xC5}, {'a', 0x30A, 0xE5},
    {'C', 0x327, 0xC7}, {'c', 0x327, 0xE7},
};
static_assert(std::size(kRows) == 52);

// Lead and Trail give the two UTF-8 bytes of a code from U+0080 to U+07FF, which covers each mark
// and composed letter in the table. U+0301 gives 0xCC 0x81.
constexpr unsigned char Lead(char16_t code) { return static_cast<unsigned char>(0xC0 | (code >> 6)); }
constexpr unsigned char Trail(char16_t code) { return static_cast<unsigned char>(0x80 | (code & 0x3F)); }

}  // namespace

int32_t ComposeCombiningAccents(const unsigned char* in, int32_t length, unsigned char* out) {
    if (!in || !out || length <= 0) return 0;
    int32_t written = 0;
    for (int32_t i = 0; i < length;) {
        const CompositionRow* match = nullptr;
        // A match needs three bytes, one for the letter and two for the mark, so the last two
        // positions are only copied.
        if (i + 2 < length) {
            for (const auto& row : kRows) {
                if (in[i] == row.base && in[i + 1] == Lead(row.mark) && in[i + 2] == Trail(row.mark)) {
                    match = &row;
                    break;
                }
            }
        }
        if (match) {
            // Three bytes become two: 'e' 0xCC 0x81 is written as 0xC3 0xA9. Output thus never
            // outgrows input, which is why `length` bytes are enough for `out`.
            out[written++] = Lead(match->composed);
            out[written++] = Trail(match->composed);
            i += 3;
        } else {
            // Whatever matches no row passes through unchanged. That includes a second mark after
            // a composed letter, since the scan has already moved past the base.
            out[written++] = in[i++];
        }
    }
    return written;
}

void SetPMStringFromPStrComposed(PStr255 text) {
    if (!text) return;
    // The length byte is at most 255 and composing never lengthens text, so 256 bytes suffice.
    unsigned char composed[256];
    const int32_t length = ComposeCombiningAccents(text + 1, text[0], composed);
    bool valid = false;
    const PMString unicode =
        PMString::FromUTF8(std::string_view(reinterpret_cast<const char*>(composed), length), &valid);
    // Nothing has been written to `text` yet, so returning here keeps the original.
    if (!valid) return;
    const std::string platform = unicode.GetPlatformString();
    CopySpanToPStr(text, static_cast<int32_t>(platform.size()), platform.data(), sizeof(PStr255));
}
