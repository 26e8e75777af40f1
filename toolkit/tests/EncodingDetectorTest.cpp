// The text-encoding detector, as a table of byte buffers.
#include <gtest/gtest.h>

#include <string>

#include "encoding/EncodingDetector.h"

namespace {

// A table of byte buffers is run through the text-encoding detector, and each answer is compared
// with the expected one. One detector with its default settings serves the whole table, so an
// answer must not depend on the buffer before it. A second test changes the setting for zero bytes
// and shows how the same kind of data is then taken as text.
struct Row {
    int line;
    std::string bytes;
    int16_t expected;
    const char* why;
};

// Buffers with zero bytes are given with their length, because a plain literal would end at the
// first zero. The split literals stop a letter such as a from being read as part of the hex escape
// before it.
const Row kRows[] = {
    {1, "abc", kEncodingASCII, "ASCII only"},
    {2, "", kEncodingASCII, "an empty buffer"},
    {3, "\xC3\xA9", kEncodingUTF8, "a UTF-8 letter"},
    {4, "\xE9" "a", kEncodingPlatform8Bit, "a platform letter, then a"},
    {5, "\xE9", kEncodingASCII, "a sequence cut off by the end; no further byte met"},
    {6, "abc\xC3", kEncodingASCII, "ASCII, then a cut sequence"},
    {7, "\xFF\xFE" "a", kEncodingUTF16LEBOM, "little-endian mark, whatever follows"},
    {8, std::string("\xFF\xFE\x00\xD8", 4), kEncodingUTF16LEBOM, "the mark wins over the content"},
    {9, "\xFE\xFF", kEncodingUTF16BEBOM, "big-endian mark"},
    {10, "\xEF\xBB\xBFx", kEncodingUTF8BOM, "UTF-8 mark"},
    {11, std::string("a\0\r\0\n\0", 6), kEncodingUTF16LE, "a, CR, LF in UTF-16LE"},
    {12, std::string("\0a\0\r\0\n", 6), kEncodingUTF16BE, "a, CR, LF in UTF-16BE"},
    {13, std::string("a\0b\0c\0d\0", 8), kEncodingUTF16LE, "zero bytes at odd positions"},
    {14, std::string("\0a\0b\0c\0d", 8), kEncodingUTF16BE, "zero bytes at even positions"},
    {15, std::string("ab\0cd", 5), kEncodingNotText, "a zero byte and no UTF-16 pattern"},
    {16, std::string("\r\0\0\r", 4), kEncodingNotText, "both line-break orders: no UTF-16 answer"},
    {17, "\x80" "abc", kEncodingPlatform8Bit, "a stray continuation byte"},
    {18, "\xF5\x80", kEncodingPlatform8Bit, "no UTF-8 lead byte"},
    {19, "caf\xC3\xA9 \xE2\x82\xAC", kEncodingUTF8, "two- and three-byte sequences"},
};

TEST(EncodingDetector, Table) {
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    // The table relies on these defaults, so they are checked first: another setting could change
    // many rows at once.
    EXPECT_TRUE(detector.nullsNotAllowed);
    EXPECT_EQ(detector.expectedNullPercent, 70);
    EXPECT_EQ(detector.unexpectedNullPercent, 10);
    for (const auto& row : kRows) {
        // The detector takes unsigned bytes, so values such as 0xE9 stay above 127 and don't turn
        // negative.
        const auto* bytes = reinterpret_cast<const unsigned char*>(row.bytes.data());
        EXPECT_EQ(DetectTextEncoding(&detector, bytes, static_cast<int32_t>(row.bytes.size())), row.expected)
            << "row " << row.line << ": " << row.why;
    }
}

// With the default setting these five bytes are no text at all, as the table shows. Allowing nulls
// turns that answer into ASCII.
TEST(EncodingDetector, NullsAllowedMakeZeroBytesText) {
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    detector.nullsNotAllowed = false;
    const std::string bytes("ab\0cd", 5);
    EXPECT_EQ(DetectTextEncoding(&detector, reinterpret_cast<const unsigned char*>(bytes.data()), 5), kEncodingASCII)
        << "a zero byte counts as a one-byte character";
    // The zero byte must not hide the rest: 0xE9 followed by a is no UTF-8, so the buffer is still
    // platform text.
    const std::string platform("\xE9" "a\0", 3);
    EXPECT_EQ(DetectTextEncoding(&detector, reinterpret_cast<const unsigned char*>(platform.data()), 3),
              kEncodingPlatform8Bit);
}

}  // namespace
