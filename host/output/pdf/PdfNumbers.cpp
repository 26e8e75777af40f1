#include "PdfNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace host::pdf {

namespace {

// A value of up to six places rounds as the correctly rounded conversion
// would round it, unless its scaled value falls on a midway point between
// two whole numbers: below 2^50 a midway point is a double itself, and the
// scaling rounds monotonically, so an exact product on one side of it never
// lands on the other. Written here without the general conversion; false
// for a value on a midway point (or too large), which the conversion writes.
bool AppendShortNumber(std::string* out, double value, int decimals) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals < 0 || decimals > 6) return false;
    const double scaled = value * kScale[decimals];
    if (!(std::fabs(scaled) < 0x1p50)) return false;
    if (scaled - std::floor(scaled) == 0.5) return false;
    const int64_t units = std::llround(scaled);
    if (units == 0) {
        out->push_back('0');
        return true;
    }
    uint64_t magnitude = units < 0 ? uint64_t(-units) : uint64_t(units);
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // The places, their trailing zeros left out, then the whole part.
    bool any = false;
    for (int i = 0; i < decimals; ++i) {
        const char digit = char('0' + magnitude % 10);
        magnitude /= 10;
        if (any || digit != '0') {
            *--p = digit;
            any = true;
        }
    }
    if (any) *--p = '.';
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (units < 0) *--p = '-';
    out->append(p, std::size_t(end - p));
    return true;
}

}  // namespace

void AppendNumber(std::string* out, double value, int decimals) {
    if (std::isnan(value)) value = 0;
    if (value > 1e9) value = 1e9;
    if (value < -1e9) value = -1e9;
    if (AppendShortNumber(out, value, decimals)) return;
    char buffer[48];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        out->push_back('0');
        return;
    }
    char* last = end;
    if (std::find(buffer, end, '.') != end) {
        while (last > buffer && last[-1] == '0') --last;
        if (last > buffer && last[-1] == '.') --last;
    }
    std::string_view text(buffer, std::size_t(last - buffer));
    if (text == "-0" || text.empty()) text = "0";
    out->append(text);
}

std::string Number(double value, int decimals) {
    std::string out;
    AppendNumber(&out, value, decimals);
    return out;
}

void AppendInteger(std::string* out, int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out->append(buffer, ec == std::errc() ? end : buffer);
}

void AppendHex16(std::string* out, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kDigits[(value >> shift) & 0xF]);
}

namespace {

// Decodes one UTF-8 sequence; malformed bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t* i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(*i);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || *i + std::size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++*i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(*i + std::size_t(k));
        if ((next & 0xC0) != 0x80) {
            ++*i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    *i += std::size_t(extra) + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace

void AppendTextString(std::string* out, std::string_view utf8) {
    bool plain = true;
    for (char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) {
        out->push_back('(');
        for (char c : utf8) {
            if (c == '(' || c == ')' || c == '\\') out->push_back('\\');
            out->push_back(c);
        }
        out->push_back(')');
        return;
    }
    out->append("<FEFF");
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, &i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendHex16(out, 0xD800 + (cp >> 10));
            AppendHex16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendHex16(out, cp);
        }
    }
    out->push_back('>');
}

void AppendName(std::string* out, std::string_view name) {
    static const char kDigits[] = "0123456789ABCDEF";
    out->push_back('/');
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool regular = c > 0x20 && c < 0x7F && std::string_view("#()<>[]{}/%").find(char(c)) == std::string_view::npos;
        if (regular) {
            out->push_back(char(c));
        } else {
            out->push_back('#');
            out->push_back(kDigits[c >> 4]);
            out->push_back(kDigits[c & 0xF]);
        }
    }
}

}  // namespace host::pdf
