// PMString: UTF-8 and Windows-1252 conversions, characters beyond the BMP,
// editing by character, numbers and comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "MacRomanText.h"
#include "PMString.h"
#include "TextCase.h"
#include "WideString.h"

namespace {

// Checks text conversion, editing, number formatting and comparison, mostly through tables of
// small cases whose results are compared as UTF-8. PMString positions and counts are in
// characters, while WideString's are in UTF-16 code units, so characters beyond the BMP tell the
// two apart. Narrow strings given to PMString's constructor are read as platform bytes, which is
// why non-ASCII text enters through FromUTF8 or as raw bytes from Bytes(). No host is started, so
// the tests are independent of one another and keys find no translation.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(PMString, Utf8RoundTripsIncludingAstralCharacters) {
    struct Case {
        const char* utf8;
        int32_t chars;
        // UTF-16 code units, two for a character beyond the BMP. The last case has three such
        // characters and a joiner, so 3 * 2 + 1 = 7 units for 4 characters; joined emoji are not
        // merged into one.
        std::size_t units;
    } cases[] = {
        {"", 0, 0},
        {"plain ASCII", 11, 11},
        {"Gr\u00fc\u00dfe \u20ac", 7, 7},
        {"\u6f22\u5b57", 2, 2},
        {"\U0001F600", 1, 2},                      // emoji: one character, a surrogate pair
        {"a\U0001D11Eb\U0010FFFF", 4, 6},          // musical symbol and the last code point
        {"\U00020000\U0001F469\u200D\U0001F4BB", 4, 7},
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected result, so a conversion that never sets the flag
        // fails the test.
        bool ok = false;
        PMString s = PMString::FromUTF8(c.utf8, &ok);
        EXPECT_TRUE(ok) << c.utf8;
        EXPECT_EQ(s.CharCount(), c.chars) << c.utf8;
        EXPECT_EQ(s.UTF16().size(), c.units) << c.utf8;
        EXPECT_EQ(s.GetUTF8String(), c.utf8);
    }
    PMString s = PMString::FromUTF8("a\U0001D11Eb");
    EXPECT_EQ(s.GetChar(0), U'a');
    EXPECT_EQ(s.GetChar(1), U'\U0001D11E');
    EXPECT_EQ(s.GetChar(2), U'b');
    // An index at the end or below zero yields 0 instead of reading outside the text.
    EXPECT_EQ(s.GetChar(3), 0u);
    EXPECT_EQ(s.GetChar(-1), 0u);
}

TEST(PMString, InvalidUtf8GivesAnErrorResultAndKeepsTheValidText) {
    struct Case {
        std::string bytes;
        // A bad part is the longest start of a valid sequence, or else a single byte. F0 9F 98
        // begins a valid sequence and gives one U+FFFD, but E0 cannot be followed by 80, so E0 80
        // AF gives three.
        const char* expected;  // UTF-8, U+FFFD for each maximal bad part
        const char* why;
    } cases[] = {
        {Bytes({'a', 0x80, 'b'}), "a\uFFFDb", "stray continuation byte"},
        {Bytes({'a', 0xC3}), "a\uFFFD", "truncated two-byte sequence"},
        {Bytes({0xC0, 0xAF}), "\uFFFD\uFFFD", "overlong '/'"},
        {Bytes({0xE0, 0x80, 0xAF}), "\uFFFD\uFFFD\uFFFD", "overlong three-byte form"},
        {Bytes({0xED, 0xA0, 0x80}), "\uFFFD\uFFFD\uFFFD", "encoded surrogate"},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), "\uFFFD\uFFFD\uFFFD\uFFFD", "above U+10FFFF"},
        {Bytes({0xF0, 0x9F, 0x98, 'x'}), "\uFFFDx", "truncated four-byte sequence"},
        {Bytes({0xF5, 'x'}), "\uFFFDx", "byte that never occurs"},
        {Bytes({0xFF, 0xFE}), "\uFFFD\uFFFD", "UTF-16 byte-order mark"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        PMString s = PMString::FromUTF8(c.bytes, &ok);
        EXPECT_FALSE(ok) << c.why;
        EXPECT_EQ(s.GetUTF8String(), c.expected) << c.why;
        PMString t("old");
        // The setter reports the same failure through its return value; what the string holds
        // afterwards is not checked here.
        EXPECT_FALSE(t.SetUTF8String(c.bytes)) << c.why;
    }
}

TEST(PMString, PlatformTextRoundTripsEveryByte) {
    std::string all;
    // Byte 0 is left out, which leaves 255 bytes and, at one character each, the count of 255
    // below.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    PMString s;
    s.SetPlatformString(all);
    EXPECT_EQ(s.CharCount(), 255);
    EXPECT_EQ(s.GetPlatformString(), all);
    // And through UTF-8 and back.
    PMString viaUtf8 = PMString::FromUTF8(s.GetUTF8String());
    // The detour works only if each byte has a character of its own; two bytes sharing one could
    // not be told apart on the way back.
    EXPECT_EQ(viaUtf8.GetPlatformString(), all);
}

TEST(PMString, PlatformTextIsWindows1252) {
    struct Case {
        int byte;
        char32_t character;
    } cases[] = {
        {0x41, U'A'},      {0x80, U'\u20AC'}, {0x81, U'\u0081'}, {0x8A, U'\u0160'}, {0x93, U'\u201C'},
        {0x94, U'\u201D'}, {0x96, U'\u2013'}, {0x9D, U'\u009D'}, {0x9F, U'\u0178'}, {0xA0, U'\u00A0'},
        {0xE9, U'\u00E9'}, {0xFC, U'\u00FC'}, {0xFF, U'\u00FF'},
    };
    for (const Case& c : cases) {
        PMString s;
        s.SetPlatformString(Bytes({c.byte}));
        EXPECT_EQ(s.GetChar(0), c.character) << std::hex << c.byte;
    }
    // "Café Müller “Stool”" as a spreadsheet on the desktop saves it.
    const std::string windows = Bytes({'C', 'a', 'f', 0xE9, ' ', 'M', 0xFC, 'l', 'l', 'e', 'r', ' ', 0x93, 'S', 't',
                                       'o', 'o', 'l', 0x94});
    // The plain constructor reads the same platform bytes as SetPlatformString: 0x93 becomes
    // U+201C, which takes three bytes in UTF-8.
    PMString text(windows.c_str());
    EXPECT_EQ(text.GetUTF8String(), "Caf\u00e9 M\u00fcller \u201cStool\u201d");
    EXPECT_EQ(PMString::FromUTF8("Caf\u00e9 M\u00fcller \u201cStool\u201d").GetPlatformString(), windows);
}

TEST(PMString, CharactersWindows1252LacksBecomeQuestionMarks) {
    // U+0080 is replaced although it is below 256, because byte 0x80 already stands for the euro
    // sign. The emoji gives one question mark, not one for each half of its pair.
    EXPECT_EQ(PMString::FromUTF8("\u0142\u00f3d\u017a \u0080\U0001F600").GetPlatformString(),
              Bytes({'?', 0xF3, 'd', '?', ' ', '?', '?'}));
}

TEST(PMString, SetXStringReadsPlatformBytesWithEncodingZero) {
    PMString s("unchanged");
    // Not null-terminated, so the length of 3 has to bound the read; it also leaves out the 'x'.
    const char bytes[] = {'1', '2', static_cast<char>(0xA0), 'x'};
    EXPECT_TRUE(s.SetXString(bytes, 3, 0));
    EXPECT_EQ(s.GetUTF8String(), "12\u00a0");
    EXPECT_TRUE(s.SetXString("42"));
    EXPECT_EQ(s.GetUTF8String(), "42");
    // An encoding that is not supported is refused and the earlier text stays as it was.
    EXPECT_FALSE(s.SetXString("x", -1, 7));
    EXPECT_EQ(s.GetUTF8String(), "42");
}

TEST(PMString, EditingCountsCharactersAndNeverSplitsSurrogatePairs) {
    PMString s = PMString::FromUTF8("a\U0001F600c");
    // Position 2 is the place after the emoji. Counted in code units it would fall between the
    // halves of the surrogate pair.
    s.Insert(PMString("b"), 2);
    EXPECT_EQ(s.GetUTF8String(), "a\U0001F600bc");
    s.Insert(PMString("<"), 0);
    s.Insert(PMString(">"), -1);  // -1 appends
    EXPECT_EQ(s.GetUTF8String(), "<a\U0001F600bc>");
    s.Insert(PMString("!"), 99);  // beyond the end appends too
    EXPECT_EQ(s.GetUTF8String(), "<a\U0001F600bc>!");
    // Characters before it are '<', 'a' and the emoji, hence 3; in code units the answer would be
    // 4.
    EXPECT_EQ(s.IndexOf(PMString("b")), 3);
    EXPECT_EQ(s.IndexOf(PMString::FromUTF8("\U0001F600")), 2);
    EXPECT_EQ(s.IndexOf(PMString("zz")), -1);
    EXPECT_TRUE(s.Contains(PMString("bc")));
    EXPECT_FALSE(s.Contains(PMString("BC")));
    EXPECT_EQ(s.Substring(2, 2).GetUTF8String(), "\U0001F600b");
    EXPECT_EQ(s.Substring(5).GetUTF8String(), ">!");
    // Removing one character takes both units of the emoji.
    s.Remove(2, 1);
    EXPECT_EQ(s.GetUTF8String(), "<abc>!");
    // The range covers positions -2, -1 and 0, and only 0 exists, so just the '<' goes. The next
    // call starts at the '!' and its count is cut at the end of the text.
    s.Remove(-2, 3);  // only the first character lies in range
    s.Remove(4, 50);
    EXPECT_EQ(s.GetUTF8String(), "abc>");
    s.Append(U'\U0001F600').Append(PMString("z"));
    EXPECT_EQ(s.CharCount(), 6);
    // A search for a lone low surrogate does not match inside a pair.
    std::u16string low(1, char16_t(0xDE00));
    EXPECT_EQ(s.IndexOf(PMString(low)), -1);
}

TEST(PMString, GetAsNumberReadsDecimalIntegersAndFlagsEverythingElse) {
    struct Case {
        const char* text;
        int32_t value;
        // Blanks, tabs and line ends around the number are accepted, those inside it are not.
        // Where this is true the value must be 0, also for numbers just outside 32 bits.
        bool error;
    } cases[] = {
        {"42", 42, false},          {"  -17\t\r\n", -17, false}, {"+5", 5, false},
        {"0042", 42, false},        {"2147483647", 2147483647, false},
        {"-2147483648", std::numeric_limits<int32_t>::min(), false},
        {"2147483648", 0, true},    {"-2147483649", 0, true},   {"99999999999999999999", 0, true},
        {"", 0, true},              {"   ", 0, true},           {"-", 0, true},
        {"12x", 0, true},           {"x12", 0, true},           {"1 2", 0, true},
        {"1.5", 0, true},
    };
    for (const Case& c : cases) {
        // Starts inverted, so both outcomes must really be written by the call.
        bool error = !c.error;
        EXPECT_EQ(PMString(c.text).GetAsNumber(&error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // The error pointer may be omitted.
    EXPECT_EQ(PMString("7").GetAsNumber(), 7);
    // Digits outside ASCII are not read as numbers.
    bool error = false;
    // U+FF17 is the fullwidth digit seven.
    PMString::FromUTF8("\uff17").GetAsNumber(&error);
    EXPECT_TRUE(error);
}

TEST(PMString, AsNumberWritesRealsWithoutTrailingZerosOrExponents) {
    struct Case {
        double value;
        // -1 asks for as many decimals as the value needs: one third comes out with sixteen. Other
        // values are an upper limit, which trailing zeros fill only when asked.
        int32_t precision;
        bool trailingZeros;
        // Without rounding, surplus digits are cut, so 123456.789 gives .78 and not .79. The
        // double nearest 0.3 lies slightly below it, yet one digit must give 0.3, so the cut may
        // not work on the exact binary value.
        bool round;
        // A value that rounds to zero loses its minus sign, as -0.0001 does at two decimals; NaN
        // and infinity are written as "0".
        const char* text;
    } cases[] = {
        {1.5, -1, false, false, "1.5"},
        {72.0, -1, false, false, "72"},
        {0.1, -1, false, false, "0.1"},
        {-12.25, -1, false, false, "-12.25"},
        {-0.0, -1, false, false, "0"},
        {1.0 / 3.0, -1, false, false, "0.3333333333333333"},
        {1e-7, -1, false, false, "0.0000001"},
        {1e21, -1, false, false, "1000000000000000000000"},
        {123456.789, 2, false, true, "123456.79"},
        {123456.789, 2, false, false, "123456.78"},
        {0.3, 1, false, false, "0.3"},
        {1.5, 3, true, true, "1.500"},
        {1.5, 3, false, true, "1.5"},
        {2.0, 0, false, true, "2"},
        {-0.0001, 2, false, true, "0"},
        {std::nan(""), -1, false, false, "0"},
        {std::numeric_limits<double>::infinity(), -1, false, false, "0"},
    };
    for (const Case& c : cases) {
        PMString s = PMString::AsNumber(c.value, c.precision, c.trailingZeros, c.round);
        EXPECT_EQ(s.GetUTF8String(), c.text) << c.value << " precision " << c.precision;
        // Number text is not a key, so it must not be marked for translation.
        EXPECT_FALSE(s.IsTranslatable());
    }
}

TEST(PMString, CompareFoldsCaseOnlyWhenAskedAndOrdersByCodePoint) {
    struct Case {
        const char* a;
        const char* b;
        // The result is exactly -1, 0 or 1. "a" against "B" gives 1, since 0x61 is above 0x42, but
        // -1 once case is folded to "a" and "b".
        int sensitive;
        // U+1F600 sorts after U+FFFD by code point, although its first code unit, 0xD83D, is the
        // smaller one.
        int insensitive;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"a", "B", 1, -1},
        {"Stra\u00dfe", "STRASSE", 1, 0},  // full case folding
        {"\u00c4", "\u00e4", -1, 0},
        {"ab", "abc", -1, -1},
        {"\U0001F600", "\uFFFD", 1, 1},   // code point order, not code unit order
    };
    for (const Case& c : cases) {
        PMString a = PMString::FromUTF8(c.a), b = PMString::FromUTF8(c.b);
        EXPECT_EQ(a.Compare(true, b), c.sensitive) << c.a << " / " << c.b;
        EXPECT_EQ(a.Compare(false, b), c.insensitive) << c.a << " / " << c.b;
        // Swapping the sides must flip the sign, which a sort relies on.
        EXPECT_EQ(b.Compare(false, a), -c.insensitive) << c.a << " / " << c.b;
    }
}

TEST(PMString, CaseRulesWorkOnPartsOfTexts) {
    const std::u16string text = u"Item 10 ITEM 9";
    const std::u16string_view whole(text);
    // The pieces are "Item" and "ITEM", views into one buffer with no terminator of their own, so
    // the comparison has to respect their lengths.
    EXPECT_EQ(CompareTextUnits(whole.substr(0, 4), whole.substr(8, 4), false), 0);
    // The first difference is 't' against 'T', and 0x74 is above 0x54.
    EXPECT_EQ(CompareTextUnits(whole.substr(0, 4), whole.substr(8, 4), true), 1);
    EXPECT_EQ(CompareTextUnits(whole.substr(0, 2), whole.substr(0, 4), false), -1);
    // A default-constructed view has a null data pointer, so the length must be looked at before
    // the text.
    EXPECT_EQ(CompareTextUnits(std::u16string_view(), std::u16string_view(), true), 0);
    const PMString a = PMString::FromUTF8("Stra\u00dfe"), b = PMString::FromUTF8("STRASSE");
    // Both routes have to agree, here on the folding of U+00DF to "ss".
    EXPECT_EQ(CompareTextUnits(a.UTF16(), b.UTF16(), false), a.Compare(false, b));
    EXPECT_EQ(UpperCaseCharacter(U'a'), U'A');
    EXPECT_EQ(UpperCaseCharacter(0xE4), char32_t(0xC4));
    EXPECT_EQ(UpperCaseCharacter(U'7'), U'7');
}

TEST(PMString, MacRomanBytesForMacText) {
    // Not empty at the start, to show that the function appends and keeps what is there.
    std::string out = "x";
    AppendMacRomanBytes(out, PMString::FromUTF8("S\u00e4ge \u201c\u2014\u201d \u4e00").UTF16());
    // The ideograph has no Mac Roman byte and becomes a question mark. The byte values differ from
    // Windows-1252, where 0x8A is U+0160 and not U+00E4.
    EXPECT_EQ(out, "xS" + Bytes({0x8A}) + "ge " + Bytes({0xD2, 0xD1, 0xD3}) + " ?");
    AppendMacRomanBytes(out, u"abc");
    EXPECT_EQ(out.substr(out.size() - 3), "abc");
    EXPECT_EQ(DecodeMacRomanBytes("S" + Bytes({0x8A, 0xD2})), u"S\u00e4\u201c");
}

TEST(PMString, LocaleCompareSortsAccentsWithTheirLettersAndHonoursTheCaseSwitch) {
    PMString apfel = PMString::FromUTF8("\u00c4pfel"), birne("Birne");
    // U+00C4 is 196 and 'B' is 66, so the plain comparison is no use for sorted lists shown to
    // readers.
    EXPECT_GT(apfel.Compare(true, birne), 0);  // code point order puts Ä after B
    EXPECT_LT(apfel.LocaleCompare(true, birne), 0);
    EXPECT_LT(apfel.LocaleCompare(false, birne), 0);

    PMString lower("apple"), upper("Apple");
    EXPECT_EQ(lower.LocaleCompare(false, upper), 0);
    EXPECT_NE(lower.LocaleCompare(true, upper), 0);
    // Equality with the negated result asks for the same size as well as the opposite sign.
    EXPECT_EQ(lower.LocaleCompare(true, upper), -upper.LocaleCompare(true, lower));

    PMString cote("cote"), coteAccent = PMString::FromUTF8("c\u00f4te");
    // Ignoring case does not ignore accents.
    EXPECT_NE(cote.LocaleCompare(false, coteAccent), 0);
    // Digits are compared one by one and not as numbers: '1' comes before '9', so 10 sorts ahead
    // of 9.
    EXPECT_LT(PMString("item 10").LocaleCompare(false, PMString("Item 9")), 0);
}

TEST(PMString, TranslationMarks) {
    PMString plain("0x1B9B00kVNCVMsgStr1Key", PMString::kNoTranslate);
    EXPECT_FALSE(plain.IsTranslatable());
    // Without a second argument the text counts as a key, so literals not meant for translation
    // need kNoTranslate.
    PMString key("0x1B9B00kVNCVMsgStr1Key");
    EXPECT_TRUE(key.IsTranslatable());
    EXPECT_FALSE(key.HasTranslated());
    // Without a host session a key stays as it is and can still be
    // translated later.
    PMString now("0x1B9B00kVNCVMsgStr1Key", PMString::kTranslateDuringCall);
    EXPECT_EQ(now.GetUTF8String(), "0x1B9B00kVNCVMsgStr1Key");
    EXPECT_FALSE(now.HasTranslated());
    key.SetTranslated();
    EXPECT_TRUE(key.HasTranslated());
    // Equality is about the text only.
    EXPECT_EQ(plain, key);
}

TEST(WideString, IndexesCodeUnitsAndReadsWholeCharacters) {
    WideString w(PMString::FromUTF8("x\U0001F600y"));
    // Units are x, the two halves of the emoji and y, so y sits at index 3.
    EXPECT_EQ(w.Length(), 4);
    // Receives how many units the character takes, which lets a caller step through the text: 1 +
    // 2 leads from the emoji to y, and 0 marks the end.
    int32_t units = 0;
    EXPECT_EQ(w.CharAt(1, &units), U'\U0001F600');
    EXPECT_EQ(units, 2);
    EXPECT_EQ(w.CharAt(3, &units), U'y');
    EXPECT_EQ(units, 1);
    EXPECT_EQ(w.CharAt(4, &units), 0u);
    EXPECT_EQ(units, 0);
    EXPECT_EQ(w[0], u'x');
    // An index outside the text reads as 0.
    EXPECT_EQ(w[-1], 0);
    w.Append(U'\u00e9').Append(char32_t(0xD800));  // a lone surrogate is refused
    EXPECT_EQ(w.GetUTF8String(), "x\U0001F600y\u00e9\uFFFD");
    PMString back(w);
    // The refused surrogate left a U+FFFD, which counts as the fifth character.
    EXPECT_EQ(back.CharCount(), 5);
    EXPECT_FALSE(back.IsTranslatable());
    // An unpaired surrogate in text-model text is written as U+FFFD.
    std::u16string broken = u"a";
    // A u16string accepts unpaired halves, so such text can be built and stored; the replacement
    // shows when it is converted to UTF-8.
    broken.push_back(char16_t(0xDC00));
    EXPECT_EQ(WideString(broken).GetUTF8String(), "a\uFFFD");
}

}  // namespace
