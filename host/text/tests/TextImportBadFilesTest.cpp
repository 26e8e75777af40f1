// Tables of damaged Tagged Text and RTF files: each row the damage and the
// message the import is refused with (the text the user is shown), or, for
// what the reader takes in its stride, the text it reads.
#include <gtest/gtest.h>

#include <string>

#include "TextImport.h"

namespace {

// Runs damaged input through the two markup parsers without a document or story, so a failure here
// points at parsing alone. Each test walks its table in order and hands a row's bytes to the
// parser with a new result and a new error string. It then holds three things against the row:
// whether the parser accepted, the exact message with its position, and, for accepted input, the
// text. An empty `error` is what marks a row as one to be read.
struct Row {
    int row;
    const char* damage;
    std::string bytes;
    const char* error;  // empty: read, giving `text`
    std::u16string text;
};

TEST(TextImportBadFiles, TaggedText) {
    // Positions count from 0. An unclosed tag is reported at its '<': in row 3, 11 characters of
    // header, 12 of style tag and 5 of text put it at 28. A bad value is reported just past its
    // tag: in row 8, 11 + 9 = 20. Row 12 gives 12, not 13, so CR LF counts as one character.
    const Row rows[] = {
        {1, "no header", "plain text", "the text has no Tagged Text header", u""},
        {2, "an empty file", "", "the text has no Tagged Text header", u""},
        {3, "a tag left open at the end", "<ASCII-MAC><pstyle:New>text <unclosed", "a tag is not closed (at character 28)", u""},
        {4, "a lone closing bracket", "<ASCII-MAC>a > b", "a '>' stands outside a tag (at character 13)", u""},
        {5, "a second header", "<ASCII-MAC>x<ASCII-MAC>",
         "the header stands twice or not at the start (at character 23)", u""},
        {6, "a character code that is no number", "<ASCII-MAC><0xZZ>", "a special character is not valid (at character 17)", u""},
        {7, "a lone surrogate", "<ASCII-MAC><0xD800>", "a special character is not valid (at character 19)", u""},
        {8, "an attribute value out of range", "<ASCII-MAC><cs:huge>x", "a point size is not valid (at character 20)", u""},
        {9, "an unknown alignment", "<ASCII-MAC><pta:Sideways>x", "an alignment is not known (at character 25)", u""},
        {10, "a blank where the tag name starts", "<ASCII-MAC>< bad>", "a tag has no valid name (at character 11)", u""},
        {11, "a backslash at the very end", "<ASCII-MAC>ends in \\", "the text ends inside an escape (at character 19)", u""},
        {12, "cut inside the colour table", "<ASCII-WIN>\r\n<ctable:=<Black:COLOR:CMYK:Process:0,0,0",
         "a tag is not closed (at character 12)", u""},
        {13, "an unknown tag (skipped)", "<ASCII-MAC><zzz:1>a", "", u"a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.damage);
        host::TaggedText text;
        std::string error;
        const bool read = host::ParseTaggedText(r.bytes, &text, &error);
        EXPECT_EQ(read, *r.error == 0);
        // Compared for accepted rows too, so a parser that succeeds must leave the error string
        // empty.
        EXPECT_EQ(error, r.error);
        if (read) {
            EXPECT_EQ(text.text, r.text);
        }
    }
}

TEST(TextImportBadFiles, Rtf) {
    // In row 8, 99,999,999 - 1,525 * 65,536 = 57,599, which is 0xE0FF. In row 11 the header takes
    // 6 bytes, so 1,000 of the 5,000 braces stand before byte 1006.
    const Row rows[] = {
        {1, "not RTF at all", "not rtf", "the text is no RTF (at byte 0)", u""},
        {2, "an empty file", "", "the text is no RTF (at byte 0)", u""},
        {3, "a group left open", "{\\rtf1 open", "a group is not closed (at byte 11)", u""},
        {4, "a group closed twice", "{\\rtf1 x}}", "a group is closed that was not opened (at byte 9)", u""},
        {5, "a hexadecimal escape with no digits", "{\\rtf1 \\'zz}", "a hex character is not valid (at byte 9)", u""},
        {6, "cut inside a control word", "{\\rtf1 a\\pa", "a group is not closed (at byte 11)", u""},
        {7, "a hexadecimal escape cut short", "{\\rtf1 \\'e", "a hex character is cut short (at byte 9)", u""},
        {8, "a Unicode escape past 16 bits: taken modulo 65,536, its fallback byte skipped", "{\\rtf1 \\u99999999 x}",
         "", u"\xE0FF"},
        {9, "a version other than 1 (read all the same)", "{\\rtf2 x}", "", u"x"},
        {10, "groups opened before the header", std::string(5000, '{') + "\\rtf1", "the text is no RTF (at byte 0)", u""},
        {11, "groups nested deep and never closed", "{\\rtf1" + std::string(5000, '{') + "x",
         "groups nest too deeply (at byte 1006)", u""},
        {12, "an unknown control word (skipped)", "{\\rtf1 \\zzz a}", "", u"a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.damage);
        host::TaggedText text;
        std::string error;
        const bool read = host::ParseRtf(r.bytes, &text, &error);
        EXPECT_EQ(read, *r.error == 0);
        EXPECT_EQ(error, r.error);
        if (read) {
            EXPECT_EQ(text.text, r.text);
        }
    }
}

}  // namespace
