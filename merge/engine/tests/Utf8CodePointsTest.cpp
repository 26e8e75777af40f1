// Decoding field values into code points: well-formed text, and byte
// strings that are cut off, overlong or invalid, never read past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/frames/Utf8CodePoints.h"

namespace {

constexpr uint32_t R = 0xFFFD;

TEST(Utf8CodePoints, TableOfByteStrings) {
    struct Case {
        int row;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> expected;
        const char* comment;
    } const cases[] = {
        {1, {'A', 'b'}, {0x41, 0x62}, "ASCII"},
        {2, {0xC3, 0xA9}, {0xE9}, "two bytes: e acute"},
        {3, {0xE2, 0x82, 0xAC}, {0x20AC}, "three bytes: euro sign"},
        {4, {0xF0, 0x9F, 0x98, 0x80}, {0x1F600}, "four bytes"},
        {5, {'a', 0xC3}, {0x61, R}, "two-byte sequence cut off at the end"},
        {6, {0xE2, 0x82}, {R, R}, "three-byte sequence cut off: lead, then the lone continuation"},
        {7, {0xF0, 0x9F, 0x98}, {R, R, R}, "four-byte sequence cut off"},
        {8, {0xC0, 0xAF}, {R, R}, "overlong slash"},
        {9, {0xE0, 0x80, 0xAF}, {R, R, R}, "overlong in three bytes"},
        {10, {0xED, 0xA0, 0x80}, {R, R, R}, "surrogate half"},
        {11, {0xF4, 0x90, 0x80, 0x80}, {R, R, R, R}, "beyond U+10FFFF"},
        {12, {0x80, 'x'}, {R, 0x78}, "lone continuation byte"},
        {13, {0xFF, 0xFE}, {R, R}, "bytes that never start a sequence"},
        {14, {0xC3, 'x'}, {R, 0x78}, "missing continuation: the next byte is its own"},
        {15, {}, {}, "empty value"},
    };
    for (const Case& c : cases) {
        // The value sits at the end of a larger buffer whose next byte would
        // complete the sequence: the decoder must not look at it.
        std::vector<uint8_t> buffer = c.bytes;
        buffer.push_back(0x80);
        buffer.push_back(0x80);
        buffer.push_back(0x80);
        std::vector<uint32_t> decoded{7, 7};
        const int32_t count =
            DecodeUtf8CodePoints(buffer.data(), static_cast<int32_t>(c.bytes.size()), &decoded);
        EXPECT_EQ(decoded, c.expected) << "row " << c.row << ": " << c.comment;
        EXPECT_EQ(count, static_cast<int32_t>(c.expected.size())) << "row " << c.row;
    }
}

TEST(Utf8CodePoints, NullInputsYieldNothing) {
    std::vector<uint32_t> decoded{1};
    EXPECT_EQ(DecodeUtf8CodePoints(nullptr, 4, &decoded), 0);
    EXPECT_TRUE(decoded.empty());
    const uint8_t text[] = {'a'};
    EXPECT_EQ(DecodeUtf8CodePoints(text, 1, nullptr), 0);
    EXPECT_EQ(DecodeUtf8CodePoints(text, -3, &decoded), 0);
}

}  // namespace
