/*
 * Converts a JSON value to a 32-bit number, trying an unsigned JSON number first, then digits in
 * text, then a host constant's name. The output is written only on success, the error only on
 * failure.
 */
#include "ResourceNumber.h"

#include <charconv>
#include <string_view>

namespace host {

bool ParseResourceNumber(const rapidjson::Value& v, PluginID prefix, ConstantKind kind, const char* field,
                         uint32_t* out, std::string* error) {
    if (v.IsUint()) {
        *out = v.GetUint();
        return true;
    }
    // Negative, fractional and over-wide JSON numbers are not Uint and end in this error.
    if (!v.IsString()) {
        *error = std::string("\"") + field + "\" must be a number or a string";
        return false;
    }
    const std::string_view whole(v.GetString(), v.GetStringLength());
    std::string_view text = whole;
    bool relative = false;
    if (!text.empty() && text.front() == '+') {
        relative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // All characters must be consumed, so "12ab" fails although 12 parses.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
        if (relative) {
            // With prefix 0x1B9B00, "+0x0D" gives 0x1B9B0D; 64 bits keep a carry visible to the
            // range check.
            const uint64_t sum = uint64_t(prefix.Get()) + value;
            if (sum > 0xFFFFFFFFu) {
                *error = std::string("\"") + field + "\" overflows";
                return false;
            }
            value = static_cast<uint32_t>(sum);
        }
        *out = value;
        return true;
    }
    if (!relative && base == 10) {
        if (auto named = FindHostConstant(kind, whole)) {
            *out = *named;
            return true;
        }
    }
    *error = std::string("\"") + field + "\" has unknown value \"" + std::string(whole) + "\"";
    return false;
}

}  // namespace host
