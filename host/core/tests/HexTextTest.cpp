// Byte blocks as hexadecimal text, both ways.
#include <gtest/gtest.h>

#include "HexText.h"

namespace {

TEST(HexText, BlocksBecomeTwoUpperCaseDigitsPerByte) {
    EXPECT_EQ(host::HexFromBytes({}), "");
    EXPECT_EQ(host::HexFromBytes({0x00, 0x01, 0xAB, 0xFF, 0x5c}), "0001ABFF5C");
    // Hex takes a number and adds a prefix. BytesFromHex refuses such a prefix, so the two are not
    // a pair.
    EXPECT_EQ(host::Hex(0x1B9B07), "0x1B9B07");
}

TEST(HexText, TextBecomesTheBytesItSpellsOrIsRefusedWhole) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    // The explicit length of 9 keeps the zero byte, where a plain literal would end early; the
    // digits left after skipping are 0, 1, f, f.
    const Case cases[] = {
        {"", true, {}},
        {"0001ab", true, {0x00, 0x01, 0xAB}},
        {"0A 0b\n", true, {0x0A, 0x0B}},
        {std::string("\t0\r1 \0f f", 9), true, {0x01, 0xFF}},  // skipped characters may split a byte
        {"010", false, {}},                                    // an odd number of digits
        {"01G2", false, {}},
        {"0x01", false, {}},
        {"01,02", false, {}},
        {"\xC3\xA9", false, {}},
    };
    for (const Case& c : cases) {
        // The filler shows that a success replaces old contents instead of appending, and that a
        // refusal empties them.
        std::vector<uint8_t> bytes{7, 7};
        EXPECT_EQ(host::BytesFromHex(c.text, &bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    const std::vector<uint8_t> all = [] {
        std::vector<uint8_t> v;
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int i = 0; i < 256; ++i) v.push_back(static_cast<uint8_t>(i));
        return v;
    }();
    std::vector<uint8_t> back;
    ASSERT_TRUE(host::BytesFromHex(host::HexFromBytes(all), &back));
    EXPECT_EQ(back, all);
}

}  // namespace
