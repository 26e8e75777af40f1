/*
 * Turns the digits of a ZIP value into bar code text in two forms: one replaces the caller's value
 * block, the other writes glyph letters to a string. Both skip bytes that are not digits, sum the
 * digits they keep and get the closing digit from PostNetCheckDigit. The value form insists on 5,
 * 9 or 11 digits, while the glyph form encodes however many it finds.
 */
#include "links/postal/PostNet.h"

#include "PMString.h"

#include "alerts/Alerts.h"
#include "links/postal/PostalValue.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr const char* kPostNetErrorKey = "0x1B9E00kVNCVErrorTranslatingPostNetBarCode";

// The maker font draws each digit as three glyphs.
constexpr const char* kGlyphs[10] = {"mjo", "jkn", "jln", "jmo", "kjn", "kko", "klo", "ljn", "lko", "llo"};

std::string BadZipText() {
    PStr255 text;
    CopyCStrToPStrEncoded(kBadZipKey, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

// The digits 12345 sum to 15, so the answer is 10 - 5 = 5 and the total becomes 20. A sum of 30
// needs its own case: the subtraction would give 10, which is no single digit and lies past the
// end of kGlyphs.
int32_t PostNetCheckDigit(int32_t digitSum) { return digitSum % 10 == 0 ? 0 : 10 - digitSum % 10; }

int16_t EncodePostNetValue(uint8_t** value, int32_t* length, int16_t showAlert) {
    if (!value || !length) return static_cast<int16_t>(0xFFFF);
    std::string digits;
    int32_t sum = 0;
    // Tested before a byte is read, so a null block or a length out of range leaves `digits`
    // empty.
    const bool sized = *value && *length > 0 && *length <= 255;
    if (sized) {
        for (int32_t i = 0; i < *length; ++i) {
            const uint8_t byte = (*value)[i];
            if (byte < '0' || byte > '9') continue;
            digits.push_back(static_cast<char>(byte));
            sum += byte - '0';
        }
    }
    const std::size_t count = digits.size();
    if (!sized || (count != 5 && count != 9 && count != 11)) {
        const std::string bad = BadZipText();
        ReplaceValueBlock(value, length, bad);
        if (showAlert) {
            const PMString detail(bad.c_str(), PMString::kNoTranslate);
            ShowErrorAlertKeyParams(kPostNetErrorKey, &detail);
        }
        return static_cast<int16_t>(0xFFFF);
    }
    // 12345 becomes "/123455/".
    const std::string result = "/" + digits + static_cast<char>('0' + PostNetCheckDigit(sum)) + "/";
    return ReplaceValueBlock(value, length, result) ? 0 : static_cast<int16_t>(0xFFFF);
}

int16_t EncodePostnetGlyphText(const uint8_t* zip, int32_t zipLength, uint8_t checkDigit, std::string* output) {
    if (!zip || !output) return 1100;
    output->clear();
    if (zipLength <= 0) return 1000;
    int32_t digits = 0;
    for (int32_t i = 0; i < zipLength; ++i) digits += zip[i] >= '0' && zip[i] <= '9';
    // Two "n" and three letters for each digit, with room for a check digit: five digits reserve 2
    // + 3 * 6 = 20.
    output->reserve(2 + 3 * static_cast<std::size_t>(digits + 1));
    output->push_back('n');
    int32_t sum = 0;
    for (int32_t i = 0; i < zipLength; ++i) {
        if (zip[i] < '0' || zip[i] > '9') continue;
        output->append(kGlyphs[zip[i] - '0']);
        sum += zip[i] - '0';
    }
    if (checkDigit) output->append(kGlyphs[PostNetCheckDigit(sum)]);
    output->push_back('n');
    return 0;
}
