/*
 * Shortens strings inside their own buffers. The PStr255 edits close gaps by moving bytes down and
 * then lower the length byte, leaving stale bytes past the new end; the C string edit moves its
 * terminator instead. No edit makes a string longer, so none needs a capacity.
 */
#include "strings/PStrClean.h"

#include <cstring>

namespace {

bool IsBlank(unsigned char c) { return c <= 32 || c == 0xCA; }

constexpr int32_t kAngleCodeLength = 6;

}  // namespace

void TrimPStr(PStr255 text) {
    if (!text) return;
    int32_t end = text[0];
    while (end > 0 && IsBlank(text[end])) --end;
    int32_t start = 1;
    while (start <= end && IsBlank(text[start])) ++start;
    // For two blanks, "ab" and one blank, end is 4 and start is 3, so two bytes move to the front.
    // An all-blank string stops with end 0 and start 1, giving length 0.
    const int32_t length = end - start + 1;
    if (length > 0 && start > 1) std::memmove(text + 1, text + start, length);
    text[0] = static_cast<unsigned char>(length > 0 ? length : 0);
}

void TruncatePStrAtLineEnd(PStr255 text) {
    if (!text) return;
    for (int32_t i = 1; i <= text[0]; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            text[0] = static_cast<unsigned char>(i - 1);
            return;
        }
    }
}

void RemoveAngleCodesFromPStr(PStr255 text) {
    if (!text) return;
    bool removed = true;
    // Each removal restarts the scan from the front, because closing the gap can form a new run.
    // In "<a<bcde>bcd>" the inner run goes first, leaving "<abcd>", which the next pass removes.
    while (removed) {
        removed = false;
        for (int32_t i = 1; i + kAngleCodeLength - 1 <= text[0]; ++i) {
            if (text[i] == '<' && text[i + kAngleCodeLength - 1] == '>') {
                // The bytes after the closing bracket: a run starting at 3 in a 12-byte string
                // leaves 12 - 8 = 4 to move down.
                const int32_t tail = text[0] - (i + kAngleCodeLength - 1);
                std::memmove(text + i, text + i + kAngleCodeLength, tail);
                text[0] = static_cast<unsigned char>(text[0] - kAngleCodeLength);
                removed = true;
                break;
            }
        }
    }
}

void RemoveCharFromCStr(char* text, char byte) {
    if (!text) return;
    // The write position never passes the read position, so no unread byte is overwritten. A
    // `byte` of NUL removes nothing, since the loop ends there.
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != byte) *out++ = *in;
    }
    *out = '\0';
}

bool IsDelimiterChar(unsigned char byte) {
    switch (byte) {
        case '\r':
        case '!':
        case '/':
        case ':':
        case ';':
        case '<':
        case '>':
        case '^':
        case '&':
            return true;
        default:
            return false;
    }
}
