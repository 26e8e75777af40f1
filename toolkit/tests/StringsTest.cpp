// Length-prefixed strings, comparisons, cleaning, numbers and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "ToolkitTestSupport.h"
#include "strings/Composition.h"
#include "strings/Numbers.h"
#include "strings/PStrClean.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "strings/PMStringConversions.h"
#include "strings/PMStringEdits.h"
#include "strings/UTF8.h"

using toolkittest::P;
using toolkittest::Text;

namespace {

TEST(PStrCopy, AppendsClampAtTheCeiling) {
    auto dst = P(std::string(250, 'a'));
    auto src = P("0123456789");
    // With 250 bytes in use and a length byte that stops at 255, five of the ten source bytes fit.
    // The return value is the number of bytes added, not the new length.
    EXPECT_EQ(AppendPStr(dst.data(), src.data()), 5);
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(Text(dst.data()), std::string(250, 'a') + "01234");

    auto full = P(std::string(255, 'b'));
    // A full destination takes nothing, so the count is 0 and the length byte must not wrap round.
    EXPECT_EQ(AppendPStr(full.data(), src.data()), 0);
    EXPECT_EQ(full[0], 255);

    auto c = P(std::string(253, 'c'));
    AppendCStrToPStr(c.data(), "xyz");
    EXPECT_EQ(Text(c.data()), std::string(253, 'c') + "xy");
    AppendCStrToPStr(nullptr, "x");
    AppendCStrToPStr(c.data(), nullptr);
    EXPECT_EQ(c[0], 255);
}

TEST(PStrCopy, CopiesCutAndTreatNullPointersAsTheyShould) {
    toolkittest::PBuffer dst{};
    const std::string long300(300, 'L');
    EXPECT_EQ(CopyCStrToPStr(dst.data(), long300.c_str()), 255);
    EXPECT_EQ(dst[0], 255);
    // The 7 is a marker in the length byte: a copy that emptied the string would leave 0 there, so
    // the check below tells "untouched" from "emptied".
    dst[0] = 7;
    EXPECT_EQ(CopyCStrToPStr(dst.data(), nullptr), 0);
    EXPECT_EQ(dst[0], 7) << "a null source writes nothing";
    EXPECT_EQ(CopyCStrToPStr(nullptr, "x"), 0);

    auto src = P("Hello, wörld az");
    EXPECT_EQ(CopyPStr(dst.data(), src.data()), src[0]);
    CopyPStrUpper(dst.data(), src.data());
    EXPECT_EQ(Text(dst.data()), "HELLO, WöRLD AZ") << "only a-z change";

    char c[256];
    CopyPStrToCStr(c, P("abc").data());
    EXPECT_STREQ(c, "abc");

    // Given 10 and 4, three bytes arrive. Given 400 and 1000 below, both beyond what a length byte
    // can count, the copy ends at 255.
    EXPECT_EQ(CopySpanToPStr(dst.data(), 10, "0123456789", 4), 3);
    EXPECT_EQ(Text(dst.data()), "012");
    EXPECT_EQ(CopySpanToPStr(dst.data(), 400, long300.c_str(), 1000), 255);

    auto lines = P("a\rb\nc\r\n");
    // Source and destination are the same buffer, so the copy has to work while it closes up its
    // own text: seven bytes become three.
    CopyPStrStripLineBreaks(lines.data(), lines.data());
    EXPECT_EQ(Text(lines.data()), "abc");
}

// The result is 0 for a match and -1 for any difference, whichever side is greater or longer, so
// it cannot be used for sorting.
TEST(PStrCompare, EqualityNeverOrders) {
    EXPECT_EQ(EqualPStrNoCase(P("Abc").data(), P("aBC").data()), 0);
    EXPECT_EQ(EqualPStrNoCase(P("abc").data(), P("abd").data()), -1);
    EXPECT_EQ(EqualPStrNoCase(P("abd").data(), P("abc").data()), -1);
    EXPECT_EQ(EqualPStrNoCase(P("abc").data(), P("ab").data()), -1);
    EXPECT_EQ(EqualPStrNoCase(P("ab").data(), P("abc").data()), -1);
    EXPECT_EQ(EqualPStrNoCase(P("\xC9").data(), P("\xE9").data()), -1) << "bytes above 127 are not folded";
    EXPECT_EQ(EqualCStrPStrNoCase("HELLO", P("hello").data()), 0);
    // A null pointer does not equal an empty string here, whereas ComparePStr treats the two as
    // the same.
    EXPECT_EQ(EqualCStrPStrNoCase(nullptr, P("").data()), -1);
    EXPECT_EQ(EqualCStrPStrNoCase("", nullptr), -1);
}

// ComparePStr, unlike the equality functions, heeds case: "B" (0x42) comes before "a" (0x61). A
// string that is a prefix of the other comes first, and the results are exactly -1, 0 or 1.
TEST(PStrCompare, OrderingTable) {
    struct Row {
        std::string a, b;
        int expected;
    } rows[] = {
        {"", "a", -1}, {"a", "", 1}, {"abc", "abc", 0}, {"abc", "abd", -1}, {"B", "a", -1},
        {"\xE9", "z", 1},                              // unsigned bytes
        {std::string("ab\0x", 4), std::string("ab\0y", 4), 0},  // stops at NUL
    };
    for (const auto& row : rows) {
        // P copies by size and not up to a NUL, so the "ab\0x" row really puts four bytes behind
        // the length byte and tests that the comparison stops by itself.
        EXPECT_EQ(ComparePStr(P(row.a).data(), P(row.b).data()), row.expected) << row.a << " / " << row.b;
    }
    EXPECT_EQ(ComparePStr(nullptr, P("").data()), 0);
    EXPECT_EQ(ComparePStr(nullptr, P("a").data()), -1);
    EXPECT_EQ(CompareCStrToPStr("abc", P("abd").data()), -1);
    EXPECT_EQ(CompareCStrToPStr("b", P("a").data()), 1);
    // The C string is 45 bytes longer, yet the two compare equal: what lies beyond 255 bytes does
    // not take part.
    EXPECT_EQ(CompareCStrToPStr(std::string(300, 'x').c_str(), P(std::string(255, 'x')).data()), 0);
}

TEST(PStrCompare, TextBuffers) {
    // The first argument turns case sensitivity on: "ABC" and "abc" are equal with false and
    // ordered with true. When one buffer is a prefix of the other, the longer one is greater.
    EXPECT_EQ(CompareTextBuffers(false, "abc", 3, "ab", 2), 1);
    EXPECT_EQ(CompareTextBuffers(false, "ab", 2, "abc", 3), -1);
    EXPECT_EQ(CompareTextBuffers(false, "ABC", 3, "abc", 3), 0);
    EXPECT_EQ(CompareTextBuffers(true, "ABC", 3, "abc", 3), -1);
    EXPECT_EQ(CompareTextBuffers(false, "\xE9", 1, "a", 1), 1);
    // A null buffer gives 0 although the other side holds "a", so a caller cannot read 0 as proof
    // of equal text.
    EXPECT_EQ(CompareTextBuffers(false, nullptr, 1, "a", 1), 0);
}

TEST(PStrClean, TrimCutAndRemove) {
    auto blanks = P("   ");
    TrimPStr(blanks.data());
    EXPECT_EQ(blanks[0], 0);
    auto inner = P("a b c");
    TrimPStr(inner.data());
    EXPECT_EQ(Text(inner.data()), "a b c");
    // The byte 0xCA counts as a blank at both ends, like tab, space, CR and LF. The space between
    // x and y stays.
    auto padded = P("\xCA\t x y\r\n\xCA");
    TrimPStr(padded.data());
    EXPECT_EQ(Text(padded.data()), "x y");
    TrimPStr(nullptr);

    auto line = P("first\r\nsecond");
    TruncatePStrAtLineEnd(line.data());
    EXPECT_EQ(Text(line.data()), "first");

    auto codes = P("a<1234>b");
    // A run is removed when exactly four characters such as 1234 stand between the angle brackets;
    // the two in "<ab>" further down are too few.
    RemoveAngleCodesFromPStr(codes.data());
    EXPECT_EQ(Text(codes.data()), "ab");
    auto shortCode = P("<ab>");
    RemoveAngleCodesFromPStr(shortCode.data());
    EXPECT_EQ(Text(shortCode.data()), "<ab>");
    // Taking out "<abcd>" leaves "<1234>x", which holds a new run, so the removal has to look
    // again until "x" remains.
    auto nested = P("<1<abcd>234>x");  // removing the inner run forms an outer one
    RemoveAngleCodesFromPStr(nested.data());
    EXPECT_EQ(Text(nested.data()), "x");

    // The text is a writable array because the function edits it in place; a string literal could
    // not be passed. Both of the adjacent commas go.
    char text[] = "a,b,,c";
    RemoveCharFromCStr(text, ',');
    EXPECT_STREQ(text, "abc");

    // CR is a delimiter, while LF, tested on the next line, is not.
    for (unsigned char c : std::string("\r!/:;<>^&")) EXPECT_TRUE(IsDelimiterChar(c)) << c;
    for (unsigned char c : std::string("aZ0_-. \n")) EXPECT_FALSE(IsDelimiterChar(c)) << c;
}

TEST(Numbers, ParseDecimalLong) {
    struct Row {
        std::string text;
        // 0 means success. Otherwise the rows show the one-based place of the rightmost bad
        // character: "x2y4" gives 3 for the y, not 1 for the x. More than 32 digits give 32, with
        // or without a sign.
        int16_t result;
        int32_t value;  // when result is 0
    } rows[] = {
        {"-123", 0, -123},  {"+45", 0, 45},       {"12x4", 3, 0},  {"x2y4", 3, 0},
        {"", 0, 0},         {"-", 0, 0},          {"0", 0, 0},     {"99999999", 0, 99999999},
        {"2147483647", 0, INT32_MAX}, {"-2147483648", 0, INT32_MIN}, {"99999999999", 0, INT32_MAX},
        {std::string(32, '1'), 0, INT32_MAX}, {"-" + std::string(32, '9'), 0, INT32_MIN},
        {std::string(33, '1'), 32, 0}, {"+" + std::string(33, '1'), 32, 0},
    };
    for (const auto& row : rows) {
        // 777 is a marker that must survive a failed parse: the output is written on success
        // alone. An empty text and a lone "-" count as success with 0, and 32 digits still parse,
        // clamped to the 32-bit range.
        int32_t value = 777;
        EXPECT_EQ(ParseDecimalLong(row.text.data(), static_cast<int32_t>(row.text.size()), &value), row.result)
            << row.text;
        EXPECT_EQ(value, row.result == 0 ? row.value : 777) << row.text;
    }
}

TEST(Numbers, TextAndBack) {
    toolkittest::PBuffer p{};
    // The smallest value is built by subtraction because 2147483648 does not fit a 32-bit int
    // before the minus is applied. Its digits cannot be found by simply negating it, since the
    // positive value does not fit either.
    NumToPStr(-2147483647 - 1, p.data());
    EXPECT_EQ(Text(p.data()), "-2147483648");
    NumToPStr(0, p.data());
    EXPECT_EQ(Text(p.data()), "0");

    int32_t value = 0;
    // Leading spaces are skipped and reading stops at the first character that is no digit. The
    // number comes back both as the result and through the pointer, which may be null as shown
    // below.
    EXPECT_EQ(PStrToNum(P("  -42abc").data(), &value), -42);
    EXPECT_EQ(value, -42);
    EXPECT_EQ(PStrToNum(P("abc").data(), &value), 0);
    EXPECT_EQ(PStrToNum(P("+7").data(), nullptr), 7);
    EXPECT_EQ(PStrToNum(P("99999999999").data(), nullptr), INT32_MAX);

    // Comparing platform bytes keeps the separator a single byte, which the 0xCA case below relies
    // on.
    const auto grouped = [](int32_t value, char separator) {
        return FormatNumberWithSeparators(value, separator).GetPlatformString();
    };
    EXPECT_EQ(grouped(1234567890, ','), "1,234,567,890");
    EXPECT_EQ(grouped(123, ','), "123");
    EXPECT_EQ(grouped(1234, '.'), "1.234");
    // The literal is split because a hex escape takes every hex digit that follows: "\xCA234"
    // would be read as one escape.
    EXPECT_EQ(grouped(1234567, '\xCA'), "1\xCA" "234\xCA" "567") << "a platform no-break space";
    EXPECT_EQ(grouped(-1234567, ','), "-1,234,567");
    // A formatted number is marked as not translatable, so it is not taken for a message key.
    EXPECT_FALSE(FormatNumberWithSeparators(1, ',').IsTranslatable());
}

TEST(UTF8, WidenNarrowAndRefuseInvalidText) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    auto wide = WidenUTF8(text);
    ASSERT_TRUE(wide);
    // The four characters take one, two, three and four bytes in UTF-8 but five UTF-16 units,
    // since the last needs a surrogate pair.
    EXPECT_EQ(*wide, u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(NarrowToUTF8(*wide), text);

    // In order: a byte that UTF-8 never uses, a lead byte without its second byte, an overlong
    // "/", an encoded surrogate, a value above U+10FFFF and a stray continuation byte.
    for (const std::string bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"}) {
        EXPECT_FALSE(WidenUTF8(bad)) << "bad conversion must give no result";
        EXPECT_FALSE(IsValidUTF8(bad));
    }
    // A high surrogate without its partner has no UTF-8 form, nor has the low one on the next
    // line.
    EXPECT_FALSE(NarrowToUTF8(std::u16string(1, char16_t(0xD800))));
    EXPECT_FALSE(NarrowToUTF8(std::u16string(1, char16_t(0xDC00))));

    const char bom[] = "\xEF\xBB\xBFx";
    EXPECT_TRUE(HasUTF8BOM(bom, bom + 4));
    // The range ends after two of the mark's three bytes, so the answer must be false without
    // reading beyond the end.
    EXPECT_FALSE(HasUTF8BOM(bom, bom + 2));
}

TEST(UTF8, CutsAtTheCapacityButNeverInsideACharacter) {
    toolkittest::PBuffer p{};
    // The capacity includes the length byte, so 4 leaves room for three bytes of text. The result
    // is -1 when text was cut and 0 when it all fitted.
    EXPECT_EQ(CopyUTF8ToPStr("abcdef", p.data(), 4), -1);
    EXPECT_EQ(Text(p.data()), "abc");
    EXPECT_EQ(CopyUTF8ToPStr("abc", p.data(), 4), 0);
    // Three bytes would end on 0xC3, the first half of é, so the cut moves back to two.
    EXPECT_EQ(CopyUTF8ToPStr("ab\xC3\xA9", p.data(), 4), -1);
    EXPECT_EQ(Text(p.data()), "ab") << "half of é is dropped with it";
    EXPECT_EQ(CopyUTF8ToPStr(std::string(300, 'x'), p.data(), 1000), -1);
    EXPECT_EQ(p[0], 255);

    char c[5];
    CopyUTF8ToCStr("abcdef", c, 5);
    EXPECT_STREQ(c, "abcd");
    // Four bytes fit before the NUL. "abc" leaves room for one, but the euro sign needs three and
    // is left out whole.
    CopyUTF8ToCStr("abc\xE2\x82\xAC", c, 5);
    EXPECT_STREQ(c, "abc");
}

TEST(Composition, CombiningAccentsBecomePrecomposedLetters) {
    // e + U+0301 is the two-byte form of U+00E9 before any conversion.
    const unsigned char in[] = {'e', 0xCC, 0x81, 'x', 'Y', 0xCC, 0x88, 'c', 0xCC, 0xA7, 'q', 0xCC, 0x81};
    // The output needs no more room than the input, as composing shortens the text: the 13 bytes
    // here become 10.
    unsigned char out[sizeof in];
    const int32_t n = ComposeCombiningAccents(in, sizeof in, out);
    const std::string composed(reinterpret_cast<char*>(out), n);
    EXPECT_EQ(composed, "\xC3\xA9x\xC5\xB8\xC3\xA7q\xCC\x81") << "q has no precomposed form";

    // In place, then into the platform encoding (é is 0xE9 there, ø 0xF8).
    auto p = P("Caf\x65\xCC\x81 Sm\xC3\xB8rrebr\xC3\xB8\x64");
    SetPMStringFromPStrComposed(p.data());
    // The last d is written \x64 because a plain d is a hex digit and would join the escape before
    // it.
    EXPECT_EQ(Text(p.data()), "Caf\xE9 Sm\xF8rrebr\xF8\x64");

    auto platform = P("Caf\xE9");  // not UTF-8: left alone
    SetPMStringFromPStrComposed(platform.data());
    EXPECT_EQ(Text(platform.data()), "Caf\xE9");
}

using WithSession = toolkittest::WithSession;

TEST_F(WithSession, MessageKeysBecomeTheirTranslationInThePlatformEncoding) {
    toolkittest::PBuffer p{};
    CopyCStrToPStrEncoded("GenStlEdtCustomName", p.data());
    EXPECT_EQ(Text(p.data()), "[Custom]");
    // A key with no translation comes back as its own text, not as an empty string.
    CopyCStrToPStrEncoded("0x1B9B00kVNCVNoSuchKey", p.data());
    EXPECT_EQ(Text(p.data()), "0x1B9B00kVNCVNoSuchKey");
    CopyCStrToPStrEncoded("Caf\x8E", p.data());
    EXPECT_EQ(Text(p.data()), "Caf\x8E") << "platform text comes back as it was";
    CopyCStrToPStrEncoded(std::string(300, 'w').c_str(), p.data());
    EXPECT_EQ(p[0], 255);
    // Here a null source empties the destination, which held 255 bytes, whereas CopyCStrToPStr
    // leaves it untouched.
    CopyCStrToPStrEncoded(nullptr, p.data());
    EXPECT_EQ(p[0], 0);
}

TEST(PMStringConversions, PlatformTextAndLengthPrefixedStrings) {
    PMString text;
    MakePMStringFromPStr(text, P("Caf\xE9").data(), false);
    EXPECT_EQ(text.GetUTF8String(), "Caf\xC3\xA9");
    EXPECT_FALSE(text.IsTranslatable());
    MakePMStringFromPStr(text, P("x").data(), true);
    EXPECT_TRUE(text.IsTranslatable());

    toolkittest::PBuffer p{};
    CopyPMStringToPStr(PMString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC"), p.data(), 255);
    EXPECT_EQ(Text(p.data()), "Caf\xE9 \x80") << "Windows-1252, euro included";
    // This limit counts text bytes alone, so 4 gives "abcd"; the UTF-8 variant tested below gives
    // "abc" for the same 4.
    CopyPMStringToPStr(PMString::FromUTF8("abcdef"), p.data(), 4);
    EXPECT_EQ(Text(p.data()), "abcd");
    CopyPMStringToPStr(PMString::FromUTF8(std::string(300, 'z')), p.data(), 1000);
    EXPECT_EQ(p[0], 255);
}

TEST(PMStringConversions, UTF8) {
    toolkittest::PBuffer p{};
    EXPECT_EQ(CopyPMStringToPStrUTF8(PMString::FromUTF8("abcdef"), p.data(), 4), -1);
    EXPECT_EQ(Text(p.data()), "abc");
    EXPECT_EQ(CopyPMStringToPStrUTF8(PMString::FromUTF8("d\xC3\xA9j\xC3\xA0"), p.data(), 256), 0);
    EXPECT_EQ(Text(p.data()), "d\xC3\xA9j\xC3\xA0");

    PMString text;
    SetPMStringFromPStrUTF8(text, p.data());
    // p still holds "déjà" from the copy above: four characters, but six bytes in UTF-8.
    EXPECT_EQ(text.CharCount(), 4);
    EXPECT_EQ(GetPMStringUTF8Length(text), 6);

    char path[1024];
    SetPMStringFromCStrUTF8("/Users/\xF0\x9F\x98\x80/file", text);
    CopyPMStringToCStrUTF8(text, path, sizeof path);
    EXPECT_STREQ(path, "/Users/\xF0\x9F\x98\x80/file");
    // Nine bytes fit before the NUL. "/Users/" takes seven, and the emoji's four would make
    // eleven.
    CopyPMStringToCStrUTF8(text, path, 10);
    EXPECT_STREQ(path, "/Users/") << "the emoji does not fit whole";
    SetPMStringFromCStrUTF8(nullptr, text);
    EXPECT_TRUE(text.IsEmpty());

    // The explicit length fits the three bytes, and the literal is split so that b does not join
    // the hex escape.
    SetPMStringFromUTF8(text, std::string_view("a\xFF" "b", 3));
    EXPECT_EQ(text.GetUTF8String(), "a\xEF\xBF\xBD" "b") << "an invalid byte becomes U+FFFD";
}

TEST(PMStringEdits, TrimReplaceAndJoin) {
    struct Row {
        const char* text;
        // The rows show 1 trimming the end, 0 the start and 2 both ends, with spaces kept by mode
        // 2. Mode 3 removes tabs and spaces throughout but keeps 0xCA, and 7 changes nothing.
        int16_t mode;
        const char* result;
        int32_t removed;
    } rows[] = {
        {"x\t\r\n", 1, "x", 3},       {"\t\nx\r", 0, "x\r", 2}, {"\t x \r", 2, " x ", 2},
        {" a\tb c\xCA", 3, "abc\xCA", 3}, {"\tx\t", 7, "\tx\t", 0},
    };
    for (const auto& row : rows) {
        PMString text(row.text, PMString::kNoTranslate);
        EXPECT_EQ(TrimPMString(text, row.mode), row.removed) << row.mode;
        EXPECT_EQ(text.GetPlatformString(), row.result) << row.mode;
    }

    PMString text("a-b-c", PMString::kNoTranslate);
    // The replacement contains the text searched for, so scanning it again would never end.
    EXPECT_EQ(ReplaceAllInPMString(text, PMString("-"), PMString("--")), -1);
    EXPECT_EQ(text.GetPlatformString(), "a--b--c") << "scans on after each replacement";
    // An empty search text matches nothing. The result is -1 here too, so it does not tell whether
    // anything was replaced.
    EXPECT_EQ(ReplaceAllInPMString(text, PMString(""), PMString("x")), -1);
    EXPECT_EQ(text.GetPlatformString(), "a--b--c");
    EXPECT_FALSE(text.IsTranslatable()) << "the marks stay";

    // The empty first item brings no separator because nothing has been joined yet, while the
    // empty third one does, hence "a, , b".
    const K2Vector<PMString> items{PMString(""), PMString("a"), PMString(""), PMString("b")};
    EXPECT_EQ(JoinPMStrings(items, ", ").GetPlatformString(), "a, , b");
    EXPECT_EQ(JoinPMStrings({}, ", ").GetPlatformString(), "");
}

}  // namespace
