/*
 * Turns numbers and raw bytes into text that can stand in a PostScript stream. The append
 * functions add to the end of the caller's string and leave what it holds, so a caller can build
 * up a long program in one string. Deflate instead replaces its output, and that output is binary,
 * so it needs an encoding such as AppendAscii85 before it goes among text. No call keeps state for
 * the next.
 */
#include "PsEncode.h"

#include <zlib.h>

#include "PdfNumbers.h"

namespace host::ps {

std::string FormatNumber(double value) { return pdf::Number(value, 4); }
void AppendNumber(std::string* out, double value, int decimals) {
    const std::size_t at = out->size();
    pdf::AppendNumber(out, value, decimals);
    // The shortest form: ".5" and "-.5", not "0.5" and "-0.5".
    const std::size_t zero = at + (out->compare(at, 1, "-") == 0 ? 1 : 0);
    // Only what this call appended is looked at, so earlier digits in the string stay. "0" alone
    // is too short for the test and "10.5" does not start with a zero, so both stay whole.
    if (out->size() > zero + 1 && (*out)[zero] == '0' && (*out)[zero + 1] == '.') out->erase(zero, 1);
}

void AppendHexLines(std::string* out, std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    out->reserve(out->size() + bytes.size() * 2 + bytes.size() / 32 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        out->push_back(kDigits[b >> 4]);
        out->push_back(kDigits[b & 0xF]);
        // 33 bytes give one line of 64 digits and one of 2; empty input gives no line.
        if (i % 32 == 31) out->push_back('\n');
    }
    if (bytes.size() % 32 != 0) out->push_back('\n');
}

void AppendAscii85(std::string* out, std::string_view bytes) {
    std::size_t column = 0;
    auto put = [&](char c) {
        // A line never starts with "%": a DSC reader would take it for a comment.
        if (column == 0 && c == '%') {
            // ASCII85 decoders skip white space, so the added space changes no data.
            out->push_back(' ');
            ++column;
        }
        out->push_back(c);
        if (++column >= 76) {
            out->push_back('\n');
            column = 0;
        }
    };
    out->reserve(out->size() + bytes.size() * 5 / 4 + bytes.size() / 60 + 4);
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 24 | uint32_t(uint8_t(bytes[i + 1])) << 16 |
                           uint32_t(uint8_t(bytes[i + 2])) << 8 | uint8_t(bytes[i + 3]);
        // Only a whole group of four zero bytes may be shortened to "z"; a short last group of
        // zeros is written out in digits below.
        if (v == 0) {
            put('z');
            continue;
        }
        char digits[5];
        uint32_t rest = v;
        for (int d = 4; d >= 0; --d) digits[d] = char('!' + rest % 85), rest /= 85;
        for (char c : digits) put(c);
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = v << 8 | (k < left ? uint8_t(bytes[i + k]) : 0);
        char digits[5];
        for (int d = 4; d >= 0; --d) digits[d] = char('!' + v % 85), v /= 85;
        // A last group of n bytes is padded with zeros and shown by its first n + 1 digits, from
        // which the decoder knows the length. The single byte "A" gives the digits 20 and 75,
        // written "5l".
        for (std::size_t k = 0; k <= left; ++k) put(digits[k]);
    }
    put('~');
    put('>');
    if (column != 0) out->push_back('\n');
}

bool Deflate(std::string_view bytes, std::string* out) {
    uLongf size = compressBound(uLong(bytes.size()));
    out->resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out->data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), 6) != Z_OK)
        return false;
    // compress2 has put the real length in size, which was the upper bound until then.
    out->resize(size);
    return true;
}

void AppendStringLiteral(std::string* out, std::string_view bytes) {
    out->push_back('(');
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        if (c == '(' || c == ')' || c == '\\') {
            out->push_back('\\');
            out->push_back(c);
        } else if (b < 0x20 || b >= 0x7F) {
            static const char kOctal[] = "01234567";
            out->push_back('\\');
            // Always three octal digits, so that a digit following in the data is not read as part
            // of the escape: byte 7 before "1" gives "\0071".
            out->push_back(kOctal[b >> 6]);
            out->push_back(kOctal[(b >> 3) & 7]);
            out->push_back(kOctal[b & 7]);
        } else {
            out->push_back(c);
        }
    }
    out->push_back(')');
}

std::string DscCommentText(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F ? c : '?');
    return out;
}

int DocumentDataKind(std::string_view bytes) {
    int kind = 0;
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        if (b >= 0x80) {
            // No return yet: a control byte further on still makes the data binary.
            kind = 1;
        } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') {
            return 2;
        } else if (b == 0x7F) {
            return 2;
        }
    }
    return kind;
}

}  // namespace host::ps
