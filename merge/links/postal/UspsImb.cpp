/*
 * Encodes a tracking and a routing digit string as 65 bar letters and puts them in place of a
 * link's value. EncodeUspsImbValue checks and splits the value, EncodeUspsImb runs the self-test
 * on the first call, and CheckedEncode validates both strings. Encode then goes from one large
 * number through a check sequence, ten codewords and ten 13-bit characters to the bars. The
 * character tables and the self-test result are kept between calls. The self-test calls
 * CheckedEncode directly, because going through EncodeUspsImb would start the test again.
 */
#include "links/postal/UspsImb.h"

#include <array>
#include <cstring>
#include <string>

#include "alerts/CaretParams.h"
#include "links/postal/PostalValue.h"
#include "links/postal/UspsImbTables.h"

namespace {

using ImbValue = unsigned __int128;  // the 102-bit binary value

// The sizes are the numbers of ways to set 5 or 2 bits out of 13. Together they make 1365, the
// base of the middle codewords, so each codeword below 1365 has exactly one character.
struct CharacterTables {
    std::array<uint16_t, 1287> fiveOf13{};
    std::array<uint16_t, 78> twoOf13{};
    bool ok = false;
};

int32_t BitCount(uint32_t value) { return __builtin_popcount(value); }

// Bit 0 moves to bit 12 and so on: 0x0003 becomes 0x1800.
uint32_t Reverse13(uint32_t value) {
    uint32_t reversed = 0;
    for (int i = 0; i < 13; ++i) reversed = reversed << 1 | ((value >> i) & 1);
    return reversed;
}

// The standard's construction: characters with n bits set in ascending
// order, each followed by its bit reversal; palindromes fill from the end.
template <std::size_t N>
bool BuildNof13(std::array<uint16_t, N>& table, int32_t bits) {
    // `lower` is the next free entry from the front, `upper` the next from the back. With two
    // bits, 0x0003 and its reversal 0x1800 take entries 0 and 1, while the first palindrome,
    // 0x00A0, takes entry 77.
    std::size_t lower = 0;
    std::size_t upper = N - 1;
    for (uint32_t count = 0; count < 8192; ++count) {
        if (BitCount(count) != bits) continue;
        const uint32_t reverse = Reverse13(count);
        // A smaller reversal was already met by the ascending loop, which stored both halves of
        // the pair then.
        if (reverse < count) continue;
        if (reverse == count) {
            if (upper < lower) return false;
            table[upper--] = static_cast<uint16_t>(count);
        } else {
            // A pair needs two free entries, so one remaining entry is not enough.
            if (lower + 1 > upper) return false;
            table[lower++] = static_cast<uint16_t>(count);
            table[lower++] = static_cast<uint16_t>(reverse);
        }
    }
    // The two ends meet only when every entry has been filled exactly once.
    return lower == upper + 1;
}

// The static is built on the first call. A failed build is kept too, and Encode then answers 4
// each time.
const CharacterTables& Tables() {
    static const CharacterTables tables = [] {
        CharacterTables built;
        built.ok = BuildNof13(built.fiveOf13, 5) && BuildNof13(built.twoOf13, 2);
        return built;
    }();
    return tables;
}

bool AllDigits(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The offsets give each routing length its own range, so that codes with leading zeros stay
// distinct. No routing is 0, five digits run from 1 to 100000, nine digits start at 100001 and
// eleven at 1000100001.
ImbValue RoutingValue(const char* routing, std::size_t length) {
    ImbValue value = 0;
    for (std::size_t i = 0; i < length; ++i) value = value * 10 + static_cast<unsigned>(routing[i] - '0');
    switch (length) {
        case 5: return value + 1;
        case 9: return value + 100000 + 1;
        case 11: return value + 1000000000 + 100000 + 1;
        default: return 0;
    }
}

// The 11-bit frame check sequence over the 102 bits (generator 0xF35).
uint32_t FrameCheckSequence(ImbValue value) {
    uint8_t bytes[13];
    // Stores the value with its highest byte first, the order in which the check sequence consumes
    // it.
    for (int i = 12; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
    constexpr uint32_t kGenerator = 0x0F35;
    uint32_t fcs = 0x07FF;
    auto feed = [&](uint32_t data, int bits) {
        for (int bit = 0; bit < bits; ++bit) {
            // Compares the top bit of the 11-bit register with the next data bit, which the
            // callers have shifted up to bit 10. The mask below drops the bit that the shift or
            // the generator leaves at position 11.
            fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    };
    feed(static_cast<uint32_t>(bytes[0]) << 5, 6);  // the top two bits are not part of the value
    // A shift of 3 brings bit 7 of a byte to bit 10; the six bits of the first byte needed a shift
    // of 5.
    for (int i = 1; i < 13; ++i) feed(static_cast<uint32_t>(bytes[i]) << 3, 8);
    return fcs;
}

int16_t Encode(const char* tracking, const char* routing, std::size_t routingLength, char* bars) {
    const CharacterTables& tables = Tables();
    if (!tables.ok) return 4;
    ImbValue value = RoutingValue(routing, routingLength);
    value = value * 10 + static_cast<unsigned>(tracking[0] - '0');
    // The second tracking digit has base 5, which is why CheckedEncode refuses anything above 4
    // there: a larger digit would carry into the digit before it.
    value = value * 5 + static_cast<unsigned>(tracking[1] - '0');
    for (int i = 2; i < 20; ++i) value = value * 10 + static_cast<unsigned>(tracking[i] - '0');
    // Must be computed here, because the divisions below consume `value`.
    const uint32_t fcs = FrameCheckSequence(value);

    uint32_t codewords[10];
    // Codewords are split off from the low end: the last has base 636, the eight before it base
    // 1365, and what remains is the first.
    codewords[9] = static_cast<uint32_t>(value % 636);
    value /= 636;
    for (int i = 8; i >= 1; --i) {
        codewords[i] = static_cast<uint32_t>(value % 1365);
        value /= 1365;
    }
    // The first codeword must stay within 0 to 658, so that adding 659 below gives a separate
    // range, 659 to 1317, that still fits the character tables.
    if (value > 658) return 5;
    codewords[0] = static_cast<uint32_t>(value);
    // Doubling makes the last codeword even and at most 1270.
    codewords[9] *= 2;
    // The highest of the eleven check bits is carried by the range of the first codeword; the
    // other ten are carried by the characters.
    if (fcs & 0x400) codewords[0] += 659;

    uint32_t characters[10];
    for (int i = 0; i < 10; ++i) {
        const uint32_t word = codewords[i];
        // Words 0 to 1286 index the first table and 1287 to 1364 the second: 1290 takes
        // twoOf13[3].
        if (word < 1287) characters[i] = tables.fiveOf13[word];
        else if (word - 1287 < 78) characters[i] = tables.twoOf13[word - 1287];
        else return 6;
        // A set check bit inverts its character within 13 bits. The result has 8 or 11 bits set
        // instead of 5 or 2, so it cannot be confused with a plain character.
        if (fcs & (1u << i)) characters[i] = ~characters[i] & 0x1FFF;
    }

    bool extender[130] = {};
    // The map counts from 1, hence the - 1. Bit 0 of character 0 maps to 67, which is
    // extender[66], the ascender of bars[1].
    for (int c = 0; c < 10; ++c)
        for (int b = 0; b < 13; ++b)
            if (characters[c] & (1u << b)) extender[usps::kBarMap[13 * c + b] - 1] = true;
    for (int bar = 0; bar < 65; ++bar) {
        const bool descender = extender[bar];
        const bool ascender = extender[bar + 65];
        bars[bar] = descender && ascender ? 'F' : ascender ? 'A' : descender ? 'D' : 'T';
    }
    bars[65] = '\0';
    return 0;
}

int16_t CheckedEncode(const char* tracking, const char* routing, char* bars) {
    if (!tracking) return 7;
    if (!routing) return 8;
    if (!bars) return 2;
    // Reads at most 21 bytes, enough to tell 20 digits from a longer string without running on
    // through an unterminated one.
    const std::size_t trackingLength = strnlen(tracking, 21);
    if (trackingLength != 20) return 9;
    if (!AllDigits(tracking, 20)) return 10;
    // Safe to index only after the length check, and the comparison is enough because the digit
    // check has already passed.
    if (tracking[1] > '4') return 11;
    const std::size_t routingLength = strnlen(routing, 12);
    if (routingLength != 0 && routingLength != 5 && routingLength != 9 && routingLength != 11) return 12;
    if (!AllDigits(routing, routingLength)) return 13;
    return Encode(tracking, routing, routingLength, bars);
}

// The published test cases of the standard.
struct PublishedCase {
    const char* routing;
    const char* bars;
};
constexpr PublishedCase kPublished[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};
constexpr const char* kPublishedTracking = "01234567094987654321";

// Three states, so that a failed test is remembered and not repeated.
enum class SelfTest { NotRun, Passed, Failed };
SelfTest selfTest = SelfTest::NotRun;

// The cases cover all four routing lengths. The strcmp relies on the terminating zero that Encode
// writes at bars[65].
bool RunSelfTest() {
    for (const PublishedCase& test : kPublished) {
        char bars[66];
        if (CheckedEncode(kPublishedTracking, test.routing, bars) != 0 || std::strcmp(bars, test.bars) != 0)
            return false;
    }
    return true;
}

// Front end ---------------------------------------------------------------

constexpr const char* kLengthText = "** Barcode Length Error **";
constexpr const char* kDataText = "** Barcode Data Error **";
constexpr const char* kProcessText = "** Barcode Process Error **";

// Codes without a message of their own, such as 1 for a failed self-test, share the general
// encoding message.
const char* EncoderMessageKey(int16_t code) {
    switch (code) {
        case 3: return "0x1B9E00kVNCVErrorUSPSIMByteConversionFailed";
        case 4: return "0x1B9E00kVNCVErrorUSPSIMRetrieveTableFailed";
        case 5: return "0x1B9E00kVNCVErrorUSPSIMCodewordConversionFailed";
        case 6: return "0x1B9E00kVNCVErrorUSPSIMCharacterRangeError";
        case 9: return "0x1B9E00kVNCVErrorUSPSIMTrackingStringLength";
        case 10: return "0x1B9E00kVNCVErrorUSPSIMTrackingStringNotDigits";
        case 11: return "0x1B9E00kVNCVErrorUSPSIMTrackingStringInvalidDigit2";
        case 12: return "0x1B9E00kVNCVErrorUSPSIMRoutingStringLength";
        case 13: return "0x1B9E00kVNCVErrorUSPSIMRoutingStringNotDigits";
        default: return "0x1B9E00kVNCVErrorUSPSIMEncoding";
    }
}

void SetMessage(PMString* message, const char* key, const PMString* first = nullptr,
                const PMString* second = nullptr) {
    if (!message) return;
    PMString text(key, PMString::kTranslateDuringCall);
    // Translation comes first, as the parameters go into the translated text and not into the key.
    text.Translate();
    if (first || second) ReplaceCaretParamsPM(text, first, second);
    *message = text;
}

}  // namespace

int16_t EncodeUspsImb(const char* tracking, const char* routing, char* bars) {
    if (selfTest == SelfTest::NotRun) selfTest = RunSelfTest() ? SelfTest::Passed : SelfTest::Failed;
    if (selfTest == SelfTest::Failed) return 1;
    return CheckedEncode(tracking, routing, bars);
}

int16_t EncodeUspsImbValue(uint8_t** value, int32_t* length, PMString* message) {
    if (message) message->Clear();
    if (!value || !length) return kImbDataError;
    // A null block counts as size 0 and so ends as a length error, whatever `length` says.
    const int32_t size = *value ? *length : 0;
    const char* text = "";
    int16_t status = kImbOk;
    // Declared outside the branches because `text` may point into it until the final replacement.
    // The 66th byte holds the encoder's terminating zero.
    std::string bars(66, '\0');
    if (size < 20 || size > 31) {
        const PMString low("20", PMString::kNoTranslate);
        const PMString high("31", PMString::kNoTranslate);
        SetMessage(message, "0x1DB400kVNCVBarCodeLengthBetweenHint", &low, &high);
        text = kLengthText;
        status = kImbLengthError;
    } else if (!AllDigits(reinterpret_cast<const char*>(*value), static_cast<std::size_t>(size))) {
        SetMessage(message, "0x1DB400kVNCVBarCodeDataDigitsOnlyHint");
        text = kDataText;
        status = kImbDataError;
    } else if (size != 20 && size != 25 && size != 29 && size != 31) {
        SetMessage(message, size < 20 ? "0x1B9E00kVNCVErrorUSPSIMTrackingStringLength"
                                      : "0x1B9E00kVNCVErrorUSPSIMRoutingStringLength");
        text = kLengthText;
        status = kImbLengthError;
    } else {
        // The accepted sizes 20, 25, 29 and 31 leave 0, 5, 9 or 11 routing digits. The copies also
        // supply the terminating zeros the encoder expects, which the value block does not have.
        const std::string digits(reinterpret_cast<const char*>(*value), static_cast<std::size_t>(size));
        const std::string tracking = digits.substr(0, 20);
        const std::string routing = digits.substr(20);
        const int16_t code = EncodeUspsImb(tracking.c_str(), routing.c_str(), bars.data());
        if (code == 0) {
            bars.resize(65);
            text = bars.c_str();
        } else {
            SetMessage(message, EncoderMessageKey(code));
            text = kProcessText;
            status = kImbEncodingError;
        }
    }
    // A failed replacement turns only a success into an error; an earlier refusal keeps its more
    // exact status.
    if (!ReplaceValueBlock(value, length, text) && status == kImbOk) status = kImbEncodingError;
    return status;
}
