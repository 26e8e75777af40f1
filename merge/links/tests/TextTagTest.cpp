// Text tags: the parser's fields and error codes, applying tags to a story
// (alerts, Abort, the order of the walk), the writer and the round trip of
// links through text tags, the marker frame and the small text helpers.
#include "DataTagSupport.h"

#include <cmath>

#include "IApplyAttributesCmdData.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "IGraphicStyle.h"
#include "IMemoryAllocator.h"
#include "IRealNumberData.h"
#include "ISwatch.h"
#include "ISwatchUtils.h"
#include "ITextAttributeUtils.h"
#include "IUIDData.h"
#include "alerts/CaretParams.h"
#include "links/datatags/DataTagText.h"
#include "links/datatags/TextVarLinks.h"
#include "links/texttags/TaggedTextMarkerFrame.h"
#include "links/texttags/TextHelpers.h"
#include "links/texttags/TextTagApply.h"
#include "links/texttags/TextTagParser.h"
#include "links/texttags/TextTagWriter.h"

namespace {

using namespace datatagtest;

// Follows text tags from markup to data tags and back. The parser turns raw bytes into a list of
// tags with fields, error codes and positions; applying walks that list over a story from last to
// first, replaces markup by a data tag on its content and alerts about faulty tags. The writer
// goes the other way, so a link can travel into text and return. How the third field is read
// depends on the global MergeModuleMode, which has to be set before parsing. Further tests cover
// the marker frame, the frame helpers and in-place string functions.
ParsedTextTags Parse(const std::string& text, int16_t* memoryError = nullptr) {
    return ParseTextTags(static_cast<int32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data()),
                         memoryError);
}

// ---- the parser ---------------------------------------------------------------

// The Bmedia block comes from the host's memory service.
class TextTagParser : public DataTagTest {};

TEST_F(TextTagParser, FieldsAndErrorCodes) {
    // In mode 0 the third field is the rule, as the marker-form row with R1 expects; the mode is
    // global and has to be set before parsing.
    MergeModuleMode = 0;
    const std::string key65(65, 'k');
    // Faults of structure end with length 3, so the scan goes on right behind the opener; faults
    // inside a field still consume the whole tag, such as 13 characters for the first bad percent
    // escape. Limits are met from both sides: 64 and 65 characters for a key, 13 and 14
    // separators. Without a colon, ten separators are reported as a missing colon, eleven as bad
    // separators.
    const struct {
        int line;
        std::string text;
        int16_t error;
        std::string key, record, rule, content;
        int32_t length;  // consumed from the opener
    } cases[] = {
        // The inline form: key K1, extraction record ER1, content Widget.
        {__LINE__, "<!$K1;ER1:Widget>", 0, "K1", "ER1", "", "Widget", 17},
        // The square-bracket spelling with four separators takes the marker form.
        {__LINE__, "[!$K1;ER1;R1;S1;:]Widget[!!]", 0, "K1", "ER1", "R1", "Widget", 28},
        // Blanks after the ":" and after the ">" are skipped; the spellings mix.
        {__LINE__, "<!$ K1; ER1; ; : ]  Widget<!!]", 0, "K1", "ER1", "", "Widget", 30},
        // Percent escapes, either case of hex digit.
        {__LINE__, "<!$%41%42;E%3b%3A:x>", 0, "AB", "E;:", "", "x", 20},
        {__LINE__, "<!$K%4;ER1:x>", kTagBadPercent, "", "", "", "x", 13},
        {__LINE__, "<!$K%;ER1:x>", kTagBadPercent, "", "", "", "x", 12},
        {__LINE__, "<!$" + key65 + ";ER1:x>", kTagFieldTooLong, "", "", "", "x", 75},
        {__LINE__, "<!$" + std::string(64, 'k') + ";ER1:x>", 0, std::string(64, 'k'), "ER1", "", "x", 74},
        {__LINE__, "<!$K;" + std::string(32, 'e') + ":x>", kTagFieldTooLong, "", "", "", "x", 40},
        // Structural errors consume the opener only.
        {__LINE__, "<!$K1;ER1:Widget", kTagNoEnd, "", "", "", "", 3},
        {__LINE__, "<!$K1;ER1: <!!>x>", kTagNoEnd, "", "", "", "", 3},
        {__LINE__, "<!$K1;ER1: >", kTagNoContent, "", "", "", "", 3},
        {__LINE__, "<!$K1;ER1::x>", kTagTwoColons, "", "", "", "", 3},
        {__LINE__, "<!$K1;ER1 Widget>", kTagNoColon, "", "", "", "", 3},
        {__LINE__, "<!$K1:Widget>", kTagBadSeparators, "", "", "", "", 3},
        {__LINE__, "<!$K;;;;;;;;;;;;;;:x>", kTagBadSeparators, "", "", "", "", 3},   // 14 separators
        {__LINE__, "<!$K;;;;;;;;;;;x>", kTagBadSeparators, "", "", "", "", 3},        // 11, no colon
        {__LINE__, "<!$K;;;;;;;;;;x>", kTagNoColon, "", "", "", "", 3},               // 10, no colon
        {__LINE__, "<!$K;E;;;;;;;;;;;;:x>", 0, "K", "E", "", "x", 21},                // 13 are allowed
        // Bmedia data.
        {__LINE__, "<!$;;;;;;;1;0A0B:W>", 0, "", "", "", "W", 19},
        {__LINE__, "<!$K;E;;;;;;0;0A0:W>", kTagBadBmedia, "K", "E", "", "W", 20},
        {__LINE__, "<!$K;E;;;;;;0;0G:W>", kTagBadBmedia, "K", "E", "", "W", 19},
        // Required fields.
        {__LINE__, "<!$K1;ER1;;;;;;2:W>", kTagMissingField, "K1", "ER1", "", "W", 19},
        {__LINE__, "<!$K1;ER1;;;;;;2;0A:W>", 0, "K1", "ER1", "", "W", 22},
        {__LINE__, "<!$;;;;;;;1:W>", kTagMissingField, "", "", "", "W", 14},
        {__LINE__, "<!$K1;:W>", kTagMissingField, "K1", "", "", "W", 9},
        {__LINE__, "<!$;ER1:W>", kTagMissingField, "", "ER1", "", "W", 10},
        {__LINE__, "<!$K;E;;;;;;;;1:W>", kTagMissingField, "K", "E", "", "W", 18},
        {__LINE__, "<!$K;E;;;;;;;;1;a;b;c:W>", 0, "K", "E", "", "W", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.text);
        const ParsedTextTags tags = Parse(c.text);
        ASSERT_EQ(tags.Count(), 1);
        const ParsedTextTag& tag = tags[0];
        EXPECT_EQ(tag.error, c.error);
        EXPECT_EQ(tag.position, 0);
        EXPECT_EQ(tag.length, c.length);
        EXPECT_EQ(tag.link.creatorWord, 6);
        // For the other errors the fields are not compared; the texts listed in those rows are no
        // statement about what the parser left in them.
        if (c.error == 0 || c.error == kTagMissingField || c.error == kTagBadBmedia) {
            EXPECT_EQ(PStr(tag.link.key), c.key);
            EXPECT_EQ(PStr(tag.link.extractionRecord), c.record);
            EXPECT_EQ(PStr(tag.link.rule), c.rule);
            EXPECT_EQ(c.text.substr(static_cast<std::size_t>(tag.contentStart), static_cast<std::size_t>(tag.contentLength)),
                      c.content);
        }
    }
}

TEST_F(TextTagParser, KindsBmediaApplyFlagNamesAndNotes) {
    MergeModuleMode = 1;  // the third field is the search criteria
    // The first tag uses thirteen fields: key, record, search criteria, style, three notes, kind,
    // Bmedia hex, flag and three names. It is 50 characters long, so behind the x the second tag
    // opens at 51.
    ParsedTextTags tags =
        Parse("<!$K;E;SC;ST;n%251;n2;n3;2;0a0B;1;one;two;three:W>x<!$K;E;;;;;;;;0:V>");
    ASSERT_EQ(tags.Count(), 2);
    const ParsedTextTag& tag = tags[0];
    EXPECT_EQ(tag.error, 0);
    EXPECT_EQ(PStr(tag.link.searchCriteria), "SC");
    EXPECT_EQ(PStr(tag.link.rule), "");
    EXPECT_EQ(PStr(tag.link.styleRecord), "ST");
    // %25 becomes a percent sign and the 1 behind it stays as it is: decoding runs once, and its
    // result is not decoded again.
    EXPECT_EQ(PStr(tag.link.note1), "n%1");
    EXPECT_EQ(PStr(tag.link.note3), "n3");
    EXPECT_EQ(tag.link.kind, 2);
    ASSERT_EQ(tag.bmediaLength, 2);
    EXPECT_EQ(static_cast<uint8_t>((*tag.bmedia)[0]), 0x0A);
    EXPECT_EQ(static_cast<uint8_t>((*tag.bmedia)[1]), 0x0B);
    // A field of 1 gives flag 2, with which a tag stays text when applied; a field of 0 gives flag
    // 1.
    EXPECT_EQ(tag.applyFlag, 2);
    EXPECT_EQ(PStr(tag.names[2]), "three");
    EXPECT_EQ(tags[1].applyFlag, 1);  // "0" applies
    EXPECT_EQ(tags[1].position, 51);

    // A mode that is neither product's: error 4.
    MergeModuleMode = 7;
    EXPECT_EQ(Parse("<!$K;E:W>")[0].error, kTagFieldTooLong);
    MergeModuleMode = 0;

    // Notes: 255 decoded characters fit, 256 do not; the raw field may hold a
    // fully escaped 255-character note.
    std::string escaped;
    // Three raw characters for each decoded one make a field of 765, so the limit of 255 has to be
    // applied to the decoded text.
    for (int i = 0; i < 255; ++i) escaped += "%41";
    EXPECT_EQ(Parse("<!$K;E;;;" + escaped + ":W>")[0].error, 0);
    EXPECT_EQ(Parse("<!$K;E;;;" + std::string(256, 'n') + ":W>")[0].error, kTagFieldTooLong);
    EXPECT_EQ(Parse("<!$K;E;;;" + escaped + "%41:W>")[0].error, kTagFieldTooLong);
    // Names longer than 30.
    EXPECT_EQ(Parse("<!$K;E;;;;;;;;1;a;b;" + std::string(31, 'c') + ":W>")[0].error, kTagFieldTooLong);
}

TEST_F(TextTagParser, EveryOpenerIsOneTagAndErrorsResumeRightAfterIt) {
    // The first tag fails for want of a separator between key and record, yet the two behind it
    // are found: the scan resumes after its opener, and the next openers stand at 15 and 29.
    const ParsedTextTags tags = Parse("ab<!$K1:x> and [!$A;B:y] and <!$C;D:z>");
    ASSERT_EQ(tags.Count(), 3);
    EXPECT_EQ(tags[0].error, kTagBadSeparators);
    EXPECT_EQ(tags[0].position, 2);
    EXPECT_EQ(tags[1].error, 0);
    EXPECT_EQ(tags[1].position, 15);
    EXPECT_EQ(tags[2].position, 29);
    // A ">" is looked for only up to the next opener.
    const ParsedTextTags cut = Parse("<!$A;B:x <!$C;D:y>");
    ASSERT_EQ(cut.Count(), 2);
    EXPECT_EQ(cut[0].error, kTagNoEnd);
    EXPECT_EQ(cut[1].error, 0);
    EXPECT_EQ(Parse("no tags <! $ here").Count(), 0);
    int16_t memoryError = -1;
    EXPECT_EQ(Parse("", &memoryError).Count(), 0);
    EXPECT_EQ(memoryError, 0);
}

TEST_F(TextTagParser, TheFieldHelpers) {
    // Two blanks lead, then four hex digits make two bytes. Ending one character earlier leaves
    // 0a0, an odd count, which is refused with -2 like a character that is no hex digit; blanks
    // alone return 0 and give no block.
    const std::string hex = "  0a0B";
    MemHandle block = nullptr;
    int32_t length = 0;
    const auto* h = reinterpret_cast<const uint8_t*>(hex.data());
    EXPECT_EQ(ParseBmediaHex(h, h + hex.size(), &block, &length), 2);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(GetHandleSize(block), 1 * 2);  // half the digits, no more
    DisposeHandle(block);
    EXPECT_EQ(ParseBmediaHex(h, h + 2, &block, &length), 0);  // blanks only
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(ParseBmediaHex(h, h + 5, &block, &length), -2);
    const std::string bad = "0x";
    const auto* b = reinterpret_cast<const uint8_t*>(bad.data());
    EXPECT_EQ(ParseBmediaHex(b, b + 2, &block, &length), -2);
    EXPECT_EQ(block, nullptr);

    uint8_t out[31];
    const std::string field = " \tabc ";
    const auto* f = reinterpret_cast<const uint8_t*>(field.data());
    // Blanks and tabs go at the front, while the blank at the end stays and counts.
    EXPECT_EQ(CopyTrimmedField(f, f + field.size(), out, 31), 4);
    EXPECT_EQ(PStr(out), "abc ");
    // The size includes the length byte: four characters need five bytes, and with four the call
    // returns -1 instead of cutting the text.
    EXPECT_EQ(CopyTrimmedField(f, f + field.size(), out, 4), -1);
    EXPECT_EQ(CopyTrimmedField(f, f + field.size(), out, 5), 4);
    EXPECT_TRUE(IsAsciiDigit('0') && IsAsciiDigit('9'));
    EXPECT_FALSE(IsAsciiDigit('a') || IsAsciiDigit('/') || IsAsciiDigit(':'));
}

// ---- applying tags to a story -------------------------------------------------

std::string Translated(const char* key, int code = 0) {
    PMString text(key);
    text.Translate();
    // The general invalid-tag text has a caret parameter for the error code; with code 0 a text is
    // used as translated.
    if (code) {
        const PMString value(std::to_string(code).c_str(), PMString::kNoTranslate);
        ReplaceCaretParamsPM(text, nullptr, &value);
    }
    return text.GetUTF8String();
}

class TextTagApplyTest : public DataTagTest {
protected:
    // Stops one short of the story's total length, leaving its last character out of the parse.
    int32_t ParseAll() { return ParseDataTagsInText(StoryModel().get(), 0, StoryModel()->TotalLength() - 1); }
    std::string KeyAt(int32_t at) {
        dbLinkRec link{};
        int32_t tagStart = 0, tagLength = 0;
        // Finds the next link from `at` on, not just one that covers it, so "none" from KeyAt(0)
        // means that the whole story holds no link.
        if (GetNextTextVarLink(StoryModel().get(), at, 0, &link, &tagStart, &tagLength) != 0) return "none";
        return PStr(link.key) + "@" + std::to_string(tagStart) + "+" + std::to_string(tagLength);
    }
};

TEST_F(TextTagApplyTest, AnInlineTagBecomesADataTagOnItsContent) {
    ASSERT_EQ(Insert(story, 0, u"<!$K1;ER1:Widget>"), 0);
    EXPECT_EQ(ParseAll(), 0);
    EXPECT_EQ(Text(story), u"Widget");
    EXPECT_EQ(KeyAt(0), "K1@0+6");
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TextTagApplyTest, TheMarkerFormLosesMarkupAndMarker) {
    ASSERT_EQ(Insert(story, 0, u"Buy [!$K1;ER1;R1;S1;:]Widget[!!] now"), 0);
    EXPECT_EQ(ParseAll(), 0);
    EXPECT_EQ(Text(story), u"Buy Widget now");
    EXPECT_EQ(KeyAt(4), "K1@4+6");
    dbLinkRec link{};
    int32_t s = 0, l = 0;
    GetNextTextVarLink(StoryModel().get(), 4, 0, &link, &s, &l);
    EXPECT_EQ(PStr(link.rule), "R1");
    EXPECT_EQ(PStr(link.styleRecord), "S1");
}

TEST_F(TextTagApplyTest, TwoTagsAreAppliedLastFirstSoThePositionsStayValid) {
    // Applying A shrinks it from 11 characters to 3. Done first, that would move B from 16 to 8
    // while the parsed list still said 16; done last, it shifts just the text that is already
    // finished.
    ASSERT_EQ(Insert(story, 0, u"a <!$A;E:one> b <!$B;E:two> c"), 0);
    EXPECT_EQ(ParseAll(), 0);
    EXPECT_EQ(Text(story), u"a one b two c");
    EXPECT_EQ(KeyAt(0), "A@2+3");
    EXPECT_EQ(KeyAt(6), "B@8+3");
}

TEST_F(TextTagApplyTest, OnlyTheGivenRangeIsParsedAndPositionsCountInTheStory) {
    ASSERT_EQ(Insert(story, 0, u"<!$A;E:one> mid <!$B;E:two> end"), 0);
    // The last argument is a length: 12 + 19 = 31 is the end of the text. B opens 4 characters
    // into the range, so the range's start has to be added for the tag to land on 16.
    EXPECT_EQ(ParseDataTagsInText(StoryModel().get(), 12, 19), 0);  // from "mid" on
    EXPECT_EQ(Text(story), u"<!$A;E:one> mid two end");
    EXPECT_EQ(KeyAt(0), "B@16+3");
    EXPECT_EQ(ParseDataTagsInText(nullptr, 0, 5), 0);
    EXPECT_EQ(ParseDataTagsInText(StoryModel().get(), 0, 0), 0);
}

TEST_F(TextTagApplyTest, AnInvalidTagCostsOneAlertAndStaysText) {
    // A fault of form gets the general text with its code. A missing field gets a text of its own,
    // picked by what is lacking: kind 2 without hex data, an empty key, an empty record, kind 1
    // without its data, or flag 1 without its names.
    const struct {
        int line;
        const char16_t* text;
        std::string alert;
    } cases[] = {
        {__LINE__, u"<!$K1;ER1 Widget>", Translated("0x1B9E00kVNCVErrorInvalidTagError", 14)},
        {__LINE__, u"<!$K1;ER1::x>", Translated("0x1B9E00kVNCVErrorInvalidTagError", 3)},
        {__LINE__, u"<!$K%4;E:x>", Translated("0x1B9E00kVNCVErrorInvalidTagError", 27)},
        {__LINE__, u"<!$K1;ER1;;;;;;2:W>", Translated("0x1B9E00kVNCVErrorInvalidTagNoBmediaData")},
        {__LINE__, u"<!$;ER1:W>", Translated("0x1B9E00kVNCVErrorInvalidTagNoSearchKey")},
        {__LINE__, u"<!$K1;:W>", Translated("0x1B9E00kVNCVErrorInvalidTagNoExtractionRecord")},
        {__LINE__, u"<!$;;;;;;;1:W>", Translated("0x1B9E00kVNCVErrorInvalidTagBmediaNotAllowed")},
        {__LINE__, u"<!$K;E;;;;;;;;1:W>", Translated("0x1B9E00kVNCVErrorInvalidTagMissingField")},
        {__LINE__, u"<!$K;E;;;;;;;0A;1:W>", Translated("0x1B9E00kVNCVErrorInvalidTagMissingField")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        host::ui::Driver()->ClearEvents();
        const UIDRef one = NewStory(doc.DB());
        ASSERT_EQ(Insert(one, 0, c.text), 0);
        // ParseAll and KeyAt work on this member, so it has to point to the row's own story.
        story = one;
        EXPECT_EQ(ParseAll(), 0);
        EXPECT_EQ(Text(one), c.text);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(KeyAt(0), "none");
    }
    // The texts are the plug-in's own, with the code in its place.
    EXPECT_EQ(Translated("0x1B9E00kVNCVErrorInvalidTagError", 14), "The text holds an invalid tag (error 14).");
}

// Only an empty name is missing: a name that begins with a blank, as the
// writer writes it, is applied like any other, from the writer's opener and
// from hand-typed markup alike.
TEST_F(TextTagApplyTest, NamesThatBeginWithABlankAreApplied) {
    dbLinkRec link{};
    SetPStr(link.key, "k");
    SetPStr(link.extractionRecord, " R");
    // The writer puts a plain blank after each separator, and the parser drops such blanks. A
    // blank that belongs to the name must therefore be written as %20, or it would be lost on the
    // way back.
    EXPECT_EQ(TextTagOpener(link), u"<!$k; %20R; ; ; : >");
    for (const char16_t* text : {u"<!$k; %20R; ; ; : >l<!!>", u"<!$%20K;%20R:l>"}) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        host::ui::Driver()->ClearEvents();
        story = NewStory(doc.DB());
        ASSERT_EQ(Insert(story, 0, text), 0);
        EXPECT_EQ(ParseAll(), 0);
        EXPECT_EQ(Text(story), u"l");
        EXPECT_TRUE(AlertTexts().empty());
        dbLinkRec back{};
        int32_t s = 0, l = 0;
        ASSERT_EQ(GetNextTextVarLink(StoryModel().get(), 0, 0, &back, &s, &l), 0);
        EXPECT_EQ(PStr(back.extractionRecord), " R");
        EXPECT_EQ(l, 1);
    }
}

TEST_F(TextTagApplyTest, AbortStopsTheWalkAndTheEarlierTagsStayText) {
    ASSERT_EQ(Insert(story, 0, u"<!$A;E:one> <!$B;E two> <!$C;E:three>"), 0);
    // The script has to be in place before the parse, whose alert is answered from it; button 2 is
    // Abort and button 1 Continue. Aborting is no failure for the caller: the result stays 0.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    EXPECT_EQ(ParseAll(), 0);
    // C (the last) was applied; B asked and was answered Abort; A stays text.
    EXPECT_EQ(Text(story), u"<!$A;E:one> <!$B;E two> three");
    EXPECT_EQ(AlertTexts().size(), 1u);
    // C begins at 24, behind two tags of 11 characters with a blank after each. The search from 0
    // meets it first, so neither of the earlier tags left a link.
    EXPECT_EQ(KeyAt(0), "C@24+5");

    // Continue goes on with the tag before.
    const UIDRef other = NewStory(doc.DB());
    ASSERT_EQ(Insert(other, 0, u"<!$A;E:one> <!$B;E two> <!$C;E:three>"), 0);
    story = other;
    host::ui::Driver()->ClearEvents();
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
    EXPECT_EQ(ParseAll(), 0);
    EXPECT_EQ(Text(story), u"one <!$B;E two> three");
}

TEST_F(TextTagApplyTest, ATagThatAsksToStayTextStaysAndKindOneAppliesALinkWithoutKey) {
    // Flag 1 in the first tag asks to stay text and costs no alert. The second has kind 1, for
    // which an empty key and record are accepted when hex data is there; its content lands at 28,
    // behind 27 kept characters and a blank.
    ASSERT_EQ(Insert(story, 0, u"<!$K;E;;;;;;;;1;a;b;c:keep> <!$;;;;;;;1;0A0B:bar>"), 0);
    EXPECT_EQ(ParseAll(), 0);
    EXPECT_EQ(Text(story), u"<!$K;E;;;;;;;;1;a;b;c:keep> bar");
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(KeyAt(0), "@28+3");
}

TEST_F(TextTagApplyTest, AParseThatRunsOutOfMemoryAppliesNothing) {
    std::u16string text;
    for (int i = 0; i < 20; ++i) text += u"<!$K;E:w> ";  // more tags than the list's first room
    ASSERT_EQ(Insert(story, 0, text), 0);
    InterfacePtr<IMemoryAllocatorControl> memory = Session<IMemoryAllocatorControl>();
    ASSERT_TRUE(memory);
    memory->SetFailing(true);
    EXPECT_EQ(ParseAll(), -1);  // not even the copy of the text
    memory->SetFailing(false);
    EXPECT_EQ(Text(story), text);
    // Every allocation of the parse in turn fails: 6, and the story unchanged.
    int32_t outOfMemory = 0;
    // Each round lets one more allocation through until the parse succeeds. It starts at 1 so that
    // the copy of the text, whose failure gives -1 as above, is made and the failure falls into
    // the parser.
    for (int32_t allowed = 1; allowed < 100; ++allowed) {
        memory->FailAfter(allowed);
        const int32_t result = ParseAll();
        memory->FailAfter(-1);
        // The first parse to get through also applies its tags and so changes the story; the loop
        // has to end before the text is compared.
        if (result != kTagOutOfMemory) break;
        ++outOfMemory;
        EXPECT_EQ(Text(story), text) << allowed;
    }
    EXPECT_GE(outOfMemory, 2);  // the first room and its growth
    EXPECT_TRUE(AlertTexts().empty());
}

// ---- the writer and the round trip -------------------------------------------

class TextTagWriterTest : public DataTagTest {
protected:
    PMString SwatchOfTextAt(int32_t at) {
        InterfacePtr<IUIDData> colour(static_cast<IUIDData*>(
            Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, at, kTextAttrFillColorBoss, IID_IUIDDATA)));
        return colour ? Session<ISwatchUtils>()->GetSwatchName(doc.DB(), colour->GetUID()) : PMString();
    }
    double SizeAt(int32_t at) {
        InterfacePtr<IRealNumberData> size(static_cast<IRealNumberData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
            story, at, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA)));
        return size ? size->Get() : -1;
    }
};

TEST_F(TextTagWriterTest, TheMarkupIsSetAtOnePointInTheMagentaSwatchMadeWhenMissing) {
    ASSERT_EQ(Insert(story, 0, u"Price here"), 0);
    // Without this check the swatch could have been there from the start, and the test would not
    // show that writing a tag creates it.
    ASSERT_EQ(Session<ISwatchUtils>()->FindSwatch(doc.DB(), Plain(kTextTagSwatchName)), kInvalidUID);
    ASSERT_EQ(Tag(0, 5, "P1"), 0);
    dbLinkRec link{};
    SetPStr(link.key, "P1");
    SetPStr(link.extractionRecord, "ER");
    SetPStr(link.rule, "R");
    SetPStr(link.styleRecord, "S");
    int32_t opener = 0, marker = 0;
    ASSERT_EQ(WriteLinkAsTextTag(StoryModel().get(), 0, 5, &link, &opener, &marker), 0);
    // The opener with the key P1 takes 6 characters, ER with blank and semicolon 4, R and S 3
    // each, the colon and the closing bracket 2 each with their blanks: 20 in all. The content
    // then fills 20 to 24 and the marker 25 to 28.
    EXPECT_EQ(Text(story), u"<!$P1; ER; R; S; : >Price<!!> here");
    EXPECT_EQ(opener, 20);
    EXPECT_EQ(marker, 4);
    const UID swatch = Session<ISwatchUtils>()->FindSwatch(doc.DB(), Plain(kTextTagSwatchName));
    ASSERT_NE(swatch, kInvalidUID);
    InterfacePtr<ISwatch> made(InstantiateAs<ISwatch>(UIDRef(doc.DB(), swatch)));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetKind(), ISwatch::kProcess);
    PMReal c, m, y, k;
    made->GetCMYK(&c, &m, &y, &k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 100);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(k, 0);
    // These are the first and last characters of opener and marker; together with the check at 20
    // they show that the formatting neither stops short nor runs into the content.
    for (int32_t at : {0, 19, 25, 28}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(SizeAt(at), 1.0);
        EXPECT_EQ(SwatchOfTextAt(at).GetUTF8String(), kTextTagSwatchName);
    }
    EXPECT_NE(SizeAt(20), 1.0);  // the content keeps its own look
    EXPECT_EQ(TagAt(20), "20+5");  // and its tag; the markup is no part of it
    EXPECT_EQ(TagAt(0), "none");
    EXPECT_EQ(TagAt(25), "none");

    // A second tag uses the swatch that is there now.
    dbLinkRec other{};
    SetPStr(other.key, "Q");
    ASSERT_EQ(WriteLinkAsTextTag(StoryModel().get(), 30, 4, &other, &opener, &marker), 0);
    EXPECT_EQ(opener, 15);  // "<!$Q; ; ; ; : >": empty names, no notes
    // The same UID as before: the second call found the swatch by its name and made no duplicate.
    EXPECT_EQ(Session<ISwatchUtils>()->FindSwatch(doc.DB(), Plain(kTextTagSwatchName)), swatch);
}

TEST_F(TextTagWriterTest, ALinkWithReservedCharactersAndNotesSurvivesTheRoundTrip) {
    // Both modes run because the third field belongs to a different member in each: the rule in 0,
    // the search criteria in 1.
    for (int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        MergeModuleMode = mode;
        story = NewStory(doc.DB());
        ASSERT_EQ(Insert(story, 0, u"Before Widget after"), 0);
        dbLinkRec link{};
        // Holds characters the markup itself uses, a byte above ASCII and a blank at the end; a
        // raw separator or bracket among them could end the field early.
        SetPStr(link.key, "k;e:y>]%\xE9<[ ");
        SetPStr(link.extractionRecord, "rec:1;");
        SetPStr(mode == 0 ? link.rule : link.searchCriteria, "r>ule]");
        SetPStr(link.styleRecord, " st%yle");  // a leading blank too
        SetPStr(link.note1, "note; one: \x85 with a > and a ]");
        // Each of the 255 semicolons is escaped to three characters, 765 in total, so the opener
        // must not pass through a 255-character string.
        SetPStr(link.note2, std::string(255, ';'));  // the longest note, all escaped
        SetPStr(link.note3, "\x01\x7F\xFF");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        PMString keys[4];
        Keys(keys);
        ASSERT_EQ(Manager()->ApplyDataTag(StoryModel().get(), keys, block, 7, 6), 0);

        // Links -> text tags -> links.
        int32_t opener = 0, marker = 0;
        ASSERT_EQ(WriteLinkAsTextTag(StoryModel().get(), 7, 6, &link, &opener, &marker), 0);
        EXPECT_GT(opener, 255);  // not cut
        const std::u16string written = Text(story);
        // The opener has to consist of printable ASCII alone, so control bytes and bytes above 126
        // must appear as percent escapes.
        for (char16_t c : written.substr(7, static_cast<std::size_t>(opener)))
            EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
        int32_t start = 7, length = 0;
        ASSERT_EQ(Manager()->RemoveDataTag(StoryModel().get(), &start, &length), 0);  // only the text carries it now
        EXPECT_EQ(ParseDataTagsInText(StoryModel().get(), 0, StoryModel()->TotalLength() - 1), 0);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{});
        EXPECT_EQ(Text(story), u"Before Widget after");

        dbLinkRec back{};
        int32_t tagStart = 0, tagLength = 0;
        ASSERT_EQ(GetNextTextVarLink(StoryModel().get(), 7, 0, &back, &tagStart, &tagLength), 0);
        EXPECT_EQ(tagStart, 7);
        EXPECT_EQ(tagLength, 6);
        EXPECT_EQ(PStr(back.key), PStr(link.key));
        EXPECT_EQ(PStr(back.extractionRecord), PStr(link.extractionRecord));
        // Rule and search criteria are compared in both modes; the one not set is empty, so a
        // value that came back in the wrong member fails here.
        EXPECT_EQ(PStr(back.rule), PStr(link.rule));
        EXPECT_EQ(PStr(back.searchCriteria), PStr(link.searchCriteria));
        EXPECT_EQ(PStr(back.styleRecord), PStr(link.styleRecord));
        EXPECT_EQ(PStr(back.note1), PStr(link.note1));
        EXPECT_EQ(PStr(back.note2), PStr(link.note2));
        EXPECT_EQ(PStr(back.note3), PStr(link.note3));
    }
}

// ---- the marker frame -----------------------------------------------------------

class MarkerFrameTest : public DataTagTest {
protected:
    UIDRef Frame(const char* swatchName, double weight, const char16_t* text,
                 IGraphicStyle::StrokeAlignment alignment = IGraphicStyle::kInside) {
        const UIDRef frame = NewTextFrame(doc.DB());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a UIDRef.
        EXPECT_EQ(Insert(StoryOfFrame(frame), 0, text), 0);
        InterfacePtr<ISwatchUtils> swatches = Session<ISwatchUtils>();
        UID swatch = swatches->FindSwatch(doc.DB(), Plain(swatchName));
        // A swatch made here gets pure magenta under whatever name is asked for, so the row named
        // Magenta tests the name and not the colour.
        if (swatch == kInvalidUID) swatch = swatches->CreateProcessSwatch(doc.DB(), Plain(swatchName), 0, 100, 0, 0);
        InterfacePtr<IGraphicAttributeUtils> graphics = Session<IGraphicAttributeUtils>();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        InterfacePtr<IApplyAttributesCmdData> data(cmd, IID_IAPPLYATTRIBUTESCMDDATA);
        for (IGraphicAttribute* a : {graphics->CreateStrokeColorAttribute(swatch), graphics->CreateStrokeWeightAttribute(weight),
                                     graphics->CreateStrokeAlignmentAttribute(alignment)}) {
            data->AddAttribute(a);
            a->Release();
        }
        cmd->SetItemList(UIDList(frame));
        EXPECT_EQ(Process(cmd.forget()), 0);
        return frame;
    }
};

TEST_F(MarkerFrameTest, OneFailedConditionIsNoMarkerFrame) {
    // The rows after the first two each spoil one condition: swatch name, weight, marker text or
    // alignment. The weight has a tolerance: 1e-9 too much still passes, 1e-6 does not. The first
    // row shows that the marker may stand among other text.
    const struct {
        int line;
        const char* swatch;
        double weight;
        const char16_t* text;
        IGraphicStyle::StrokeAlignment alignment;
        int16_t expected;
    } cases[] = {
        {__LINE__, "C=0 M=100 Y=0 K=0", 10, u"x _KVTTAGGEDTEXT_ y", IGraphicStyle::kInside, 1},
        {__LINE__, "C=0 M=100 Y=0 K=0", 10 + 1e-9, u"_KVTTAGGEDTEXT_", IGraphicStyle::kInside, 1},
        {__LINE__, "Magenta", 10, u"_KVTTAGGEDTEXT_", IGraphicStyle::kInside, 0},
        {__LINE__, "C=0 M=100 Y=0 K=0", 10 + 1e-6, u"_KVTTAGGEDTEXT_", IGraphicStyle::kInside, 0},
        {__LINE__, "C=0 M=100 Y=0 K=0", 9, u"_KVTTAGGEDTEXT_", IGraphicStyle::kInside, 0},
        {__LINE__, "C=0 M=100 Y=0 K=0", 10, u"_KVTTAGGEDTEX_", IGraphicStyle::kInside, 0},
        {__LINE__, "C=0 M=100 Y=0 K=0", 10, u"_KVTTAGGEDTEXT_", IGraphicStyle::kCentre, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsTaggedTextMarkerFrame(Frame(c.swatch, c.weight, c.text, c.alignment)), c.expected);
    }
    EXPECT_EQ(IsTaggedTextMarkerFrame(doc.AddItem()), 0);  // no text frame
    EXPECT_EQ(IsTaggedTextMarkerFrame(UIDRef::gNull), 0);
}

// ---- text helpers ---------------------------------------------------------------

int16_t RecordedChangeKind = 0;
UIDRef RecordedItem;
std::string RecordedKey;
// Takes the place of the key change through a plain function pointer, which can carry no state of
// its own, so the arguments are left in the globals above for the test to read.
int16_t RecordChangeKeys(const UIDRef& item, const uint8_t* newKey, int16_t kind) {
    RecordedItem = item;
    RecordedKey = PStr(newKey);
    RecordedChangeKind = kind;
    return 0;
}

TEST_F(DataTagTest, FrameHelpersActOnTextFramesOnly) {
    const UIDRef frame = NewTextFrame(doc.DB());
    const UIDRef frameStory = StoryOfFrame(frame);
    ASSERT_EQ(Insert(frameStory, 0, u"Dear <!$Name;ER:Sir>"), 0);
    const UIDRef box = doc.AddItem();

    ChangeKeysInPageItemHook = &RecordChangeKeys;
    uint8_t key[8];
    SetPStr(key, "K7");
    GetFrameTagText(box, key);
    // Still the initial 0, so the recorder was not called: an item that is no text frame is turned
    // away before the hook.
    EXPECT_EQ(RecordedChangeKind, 0);
    GetFrameTagText(frame, key);
    EXPECT_EQ(RecordedChangeKind, 1);
    EXPECT_EQ(RecordedItem, frame);
    EXPECT_EQ(RecordedKey, "K7");
    // The hook is global; left in place, the recorder would also receive the key changes of later
    // tests.
    ChangeKeysInPageItemHook = nullptr;
    GetFrameTagText(frame, key);  // without the key change: nothing

    ParseFrameDataTags(box);
    ParseFrameDataTags(frame);
    EXPECT_EQ(Text(frameStory), u"Dear Sir");
    story = frameStory;
    EXPECT_EQ(TagAt(5), "5+3");

    // The characters between two iterators, pairs whole.
    ASSERT_EQ(Insert(frameStory, 0, u"a\U0001F600b"), 0);
    InterfacePtr<ITextModel> model = Model(frameStory);
    PMString text = Plain(">");
    PMString* out = nullptr;
    // In UTF-16 the text is a at 0, a surrogate pair at 1 and 2, and b at 3, so 0 to 4 takes all
    // of it. The characters are appended behind the bracket already in the string, and out is set
    // to the caller's own string.
    GetTextBetweenIterators(out, TextIterator(model.get(), 0), TextIterator(model.get(), 4), text);
    EXPECT_EQ(out, &text);
    EXPECT_EQ(text.GetUTF8String(), ">a\U0001F600b");
    // Equal iterators make an empty range, which adds nothing even where they stand between the
    // halves of a pair.
    GetTextBetweenIterators(out, TextIterator(model.get(), 2), TextIterator(model.get(), 2), text);
    EXPECT_EQ(text.GetUTF8String(), ">a\U0001F600b");
}

TEST(StringFunctions, ReverseAndUpperCaseInPlace) {
    // The byte E9 takes part in the reversal but is left alone by the upper-casing, as are digits,
    // blanks and the hyphen.
    const struct {
        const char* in;
        const char* reversed;
        const char* upper;
    } cases[] = {{"ab", "ba", "AB"}, {"abc", "cba", "ABC"}, {"", "", ""}, {"a", "a", "A"},
                 {"abc-XYZ 9", "9 ZYX-cba", "ABC-XYZ 9"}, {"\xE9z", "z\xE9", "\xE9Z"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string r = c.in, u = c.in;
        EXPECT_EQ(strrev(r.data()), r.data());
        EXPECT_EQ(r, c.reversed);
        EXPECT_EQ(strupr(u.data()), u.data());
        EXPECT_EQ(u, c.upper);
    }
    EXPECT_EQ(strrev(nullptr), nullptr);
    EXPECT_EQ(strupr(nullptr), nullptr);
}

}  // namespace
