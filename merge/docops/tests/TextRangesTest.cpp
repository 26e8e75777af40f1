// The text range helpers: story ends kept by insert, delete and attribute
// helpers, the one-character delete that must take a stuck character with
// a space, the line around a position, inline items; and the keyword link
// names.
#include <cstring>

#include "IHierarchy.h"
#include "TextChar.h"
#include "TextTestSupport.h"
#include "IFontManager.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "docops/items/FrameTextEdits.h"
#include "docops/text/KeywordLinkNames.h"
#include "docops/text/TextRanges.h"

namespace {

using namespace texttest;

class TextRanges : public TextHost {};

TEST_F(TextRanges, InsertMovesTheIndexPastTheTextAndAnEmptyTextLeavesItAlone) {
    SetText(u"Hello");
    int32_t index = 5;
    EXPECT_EQ(InsertTextWithAttrs(model.get(), &index, PMString(" world", PMString::kNoTranslate)), 0);
    EXPECT_EQ(index, 11);
    EXPECT_EQ(Utf8(), "Hello world");
    index = 2;
    EXPECT_EQ(InsertTextWithAttrs(model.get(), &index, PMString()), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(InsertWideTextWithAttrs(model.get(), &index, WideString(std::u16string_view(u"\u00e9"))), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Utf8(), "He\u00e9llo world");
    // Inserted text takes the formatting in effect where it goes.
    ASSERT_EQ(Apply(0, 2, List({Real(kTextAttrPointSizeBoss, 20).get()})), 0);
    index = 1;
    ASSERT_EQ(InsertTextWithAttrs(model.get(), &index, PMString("x", PMString::kNoTranslate)), 0);
    EXPECT_EQ(SizeAt(1), 20);
    // No story: 1, index unchanged.
    index = 4;
    EXPECT_EQ(InsertTextWithAttrs(nullptr, &index, PMString("x", PMString::kNoTranslate)), 1);
    EXPECT_EQ(index, 4);
}

TEST_F(TextRanges, AOneCharacterDeleteThatLeavesTheLengthTakesASpaceAndTheStuckCharacterTogether) {
    SetText(u"abc");
    {
        // The host keeps the character (its delete does nothing): the helper
        // inserts a space before it and deletes both.
        CommandLog log(kDeleteTextCmdBoss);
        EXPECT_EQ(DeleteTextRange(model.get(), 1, 1), 0);
        EXPECT_EQ(log.classes, (std::vector<ClassID>{kDeleteTextCmdBoss, kInsertTextCmdBoss, kDeleteTextCmdBoss}));
    }
    EXPECT_EQ(Utf8(), "ac");
    {
        // An ordinary delete is one command.
        CommandLog log;
        EXPECT_EQ(DeleteTextRange(model.get(), 0, 1), 0);
        EXPECT_EQ(log.classes, std::vector<ClassID>{kDeleteTextCmdBoss});
    }
    EXPECT_EQ(Utf8(), "c");
    {
        // The end-of-story mark cannot go: the space goes in and out again,
        // and the story keeps its text and its mark.
        CommandLog log;
        EXPECT_EQ(DeleteTextRange(model.get(), 1, 1), 0);
        EXPECT_EQ(log.classes, (std::vector<ClassID>{kDeleteTextCmdBoss, kInsertTextCmdBoss, kDeleteTextCmdBoss}));
    }
    EXPECT_EQ(Utf8(), "c");
    EXPECT_EQ(model->TotalLength(), 2);
    // Longer deletes are one command.
    SetText(u"abcdef");
    EXPECT_EQ(DeleteTextRange(model.get(), 1, 3), 0);
    EXPECT_EQ(Utf8(), "aef");
}

TEST_F(TextRanges, AttributesToALinkStopBeforeTheEndOfStoryMark) {
    SetText(u"0123456789abcd");  // 14 characters and the mark: total 15
    ASSERT_EQ(model->TotalLength(), 15);
    CommandLog log;
    EXPECT_EQ(ApplyTextAttributesToLink(model.get(), 10, 5, List({Real(kTextAttrPointSizeBoss, 30).get()})), 0);
    EXPECT_EQ(SizeAt(9), 12);
    EXPECT_EQ(SizeAt(10), 30);
    EXPECT_EQ(SizeAt(13), 30);
    EXPECT_EQ(SizeAt(14), 12);  // the mark kept its size
    // The plain helper applies to the range as given, the mark included.
    EXPECT_EQ(ApplyTextAttributes(model.get(), 12, 3, List({Real(kTextAttrPointSizeBoss, 8).get()})), 0);
    EXPECT_EQ(SizeAt(14), 8);
    // Removing the override shows the style's value again.
    EXPECT_EQ(RemoveTextAttribute(model.get(), 0, 15, {kTextAttrPointSizeBoss}), 0);
    EXPECT_EQ(SizeAt(11), 12);
    EXPECT_EQ(ApplyTextAttributes(nullptr, 0, 1, AttributeBossList()), 1);
}

TEST_F(TextRanges, TheLinkRangeIsTheLineAroundThePositionAlone) {
    // Paragraphs "one\ntwo two\nthree" (soft returns) and "last".
    SetText(u"one\ntwo two\nthree\rlast");
    const struct {
        int32_t index, start, length;
    } cases[] = {
        {0, 0, 3}, {2, 0, 3}, {4, 4, 7}, {8, 4, 7}, {11, 4, 7}, {12, 12, 5}, {16, 12, 5}, {18, 18, 4}, {21, 18, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t start = -1, length = -1, enclosingStart = -1, enclosingLength = -1;
        ASSERT_EQ(FindTextLinkRange(model.get(), c.index, &start, &length, &enclosingStart, &enclosingLength), 0);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(enclosingStart, c.index < 18 ? 0 : 18);
        EXPECT_EQ(enclosingLength, c.index < 18 ? 18 : 5);
    }
    int32_t start = 0, length = 0;
    EXPECT_EQ(FindTextLinkRange(model.get(), 500, &start, &length, nullptr, nullptr), 1);
}

TEST_F(TextRanges, AnItemBecomesAnInlineItemAtTheIndexAndACloneTakesItsPlace) {
    SetText(u"ab");
    const UIDRef item = doc.AddItem();
    ASSERT_EQ(InsertItemAsInline(story, 1, item), 0);
    EXPECT_EQ(model->GetChar(1), kTextChar_ObjectReplacement);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    ASSERT_TRUE(node);
    const UID inlineUID = node->GetParentUID();
    EXPECT_EQ(ReanchorCloneAsInline(item, frame), 1);  // a frame holding the story is refused
    const UIDRef clone = doc.AddItem();
    ASSERT_EQ(ReanchorCloneAsInline(item, clone), 0);
    InterfacePtr<IHierarchy> cloneNode(InstantiateAs<IHierarchy>(clone));
    ASSERT_TRUE(cloneNode);
    EXPECT_NE(cloneNode->GetParentUID(), inlineUID);
    EXPECT_EQ(model->GetChar(1), kTextChar_ObjectReplacement);
    // An item that is no inline item is refused.
    EXPECT_EQ(ReanchorCloneAsInline(doc.AddItem(), clone), 1);
    EXPECT_EQ(InsertItemAsInline(UIDRef::gNull, 0, clone), 1);
    EXPECT_EQ(SetStoryRecompose(model.get(), 1), 0);
    EXPECT_EQ(RecomposeDocument(doc.Doc(), 0), 0);
}

// ---- frame text edits on top of the helpers ----------------------------------

TEST_F(TextRanges, AFramesTextIsReplacedWithTheFormattingOfItsFirstCharacter) {
    SetText(u"Old text\rsecond paragraph");
    ASSERT_EQ(Apply(0, 1, List({Real(kTextAttrPointSizeBoss, 18).get()})), 0);
    ReplaceFrameText(frame, PMString("New", PMString::kNoTranslate));
    EXPECT_EQ(Utf8(), "New");
    EXPECT_EQ(SizeAt(0), 18);
    EXPECT_EQ(SizeAt(2), 18);
    EXPECT_EQ(model->GetChar(model->TotalLength() - 1), u'\r');
    // A single character, and an empty story.
    SetText(u"x");
    ReplaceFrameText(frame, PMString("one", PMString::kNoTranslate));
    EXPECT_EQ(Utf8(), "one");
    SetText(u"");
    ReplaceFrameText(frame, PMString("into empty", PMString::kNoTranslate));
    EXPECT_EQ(Utf8(), "into empty");
    // What is no text frame is left alone.
    ReplaceFrameText(doc.AddItem(), PMString("x", PMString::kNoTranslate));
    EXPECT_EQ(Utf8(), "into empty");
}

TEST_F(TextRanges, TheDefaultFontGoesOnTheRangeAndIntoTheDocumentsFontFamilies) {
    SetText(u"abcdef");
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    ASSERT_TRUE(fonts);
    const PMString family = fonts->GetDefaultFontFamily();
    EXPECT_EQ(ApplyFontToRange(model.get(), 1, 3), 1);
    InterfacePtr<IStringData> style = InEffect<IStringData>(2, kTextAttrFontStyleBoss);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->GetString().GetUTF8String(), fonts->GetDefaultStyleName(family).GetUTF8String());
    InterfacePtr<IUIDData> applied = InEffect<IUIDData>(2, kTextAttrFontFamilyBoss);
    ASSERT_TRUE(applied);
    EXPECT_NE(applied->GetUID(), kInvalidUID);
    // Only the range got the overrides.
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ASSERT_TRUE(chars);
    for (const int32_t index : {0, 4}) {
        AttributeBossList overrides;
        ASSERT_TRUE(chars->GetRunAttributes(index, &overrides, nullptr));
        EXPECT_FALSE(overrides.ContainsClass(kTextAttrFontFamilyBoss)) << index;
        EXPECT_FALSE(overrides.ContainsClass(kTextAttrFontStyleBoss)) << index;
    }
    // Through the frame as well; nothing for null.
    EXPECT_EQ(ApplyFontToRange(InterfacePtr<IPMUnknown>(InstantiateAs<IPMUnknown>(frame, IID_IUNKNOWN)).get(), 4, 1), 1);
    InterfacePtr<IUIDData> viaFrame = InEffect<IUIDData>(4, kTextAttrFontFamilyBoss);
    ASSERT_TRUE(viaFrame);
    EXPECT_EQ(viaFrame->GetUID(), applied->GetUID());
    EXPECT_EQ(ApplyFontToRange(nullptr, 0, 1), 1);
}

// ---- keyword link names ------------------------------------------------------

class KeywordLinkNames : public TextHost {
protected:
    static std::string Translated(const char* key) {
        return PMString(key, PMString::kTranslateDuringCall).GetUTF8String();
    }
    static PMString Name(const std::string& text) { return PMString(text.c_str(), PMString::kNoTranslate); }
};

TEST_F(KeywordLinkNames, OnlyAWholeTranslatedKeywordNameMatches) {
    const char* keys[] = {
        "0x1B9D00kVNCVKeywordLinksDateKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksDateLongKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksTimeKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksCurDocNameKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksPageNumKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksPageNameKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksRecordNumKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksConsecutiveNumberKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksPageSetPageNumberKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksPageSetPageCountKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksJobCountKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksDayKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksMonthKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksMonthNameKeywordStringKey",
        "0x1B9D00kVNCVKeywordLinksTimeStartKeywordStringKey",
    };
    for (const char* key : keys) {
        const std::string name = Translated(key);
        SCOPED_TRACE(name);
        ASSERT_NE(name, key);  // the tables know it
        EXPECT_EQ(MatchKeywordLink(Name(name)), 1);
        EXPECT_EQ(MatchKeywordLink(Name(name.substr(0, name.size() - 1))), 0);  // a prefix
        EXPECT_EQ(MatchKeywordLink(Name(name + "x")), 0);
    }
    // A keyword the evaluation knows but this list does not.
    EXPECT_EQ(MatchKeywordLink(Name(Translated("0x1B9D00kVNCVKeywordLinksJobsToProcessKeywordStringKey"))), 0);
    EXPECT_EQ(MatchKeywordLink(Name("Customer")), 0);
}

TEST_F(KeywordLinkNames, AFieldLinkWithAKeywordTextIsAKeywordLinkWhateverItsName) {
    ExtractionRecord record{};
    auto set = [](uint8_t* field, const std::string& text) {
        field[0] = static_cast<uint8_t>(text.size());
        std::memcpy(field + 1, text.data(), text.size());
    };
    set(record.name, "Customer");
    EXPECT_EQ(IsKeywordLinkPString(&record), 0);
    set(record.dataFunctionName, "Date");
    EXPECT_EQ(IsKeywordLinkPString(&record), 1);
    record.type = 1;  // not a field link: the name decides
    EXPECT_EQ(IsKeywordLinkPString(&record), 0);
    set(record.name, Translated("0x1B9D00kVNCVKeywordLinksPageNumKeywordStringKey"));
    EXPECT_EQ(IsKeywordLinkPString(&record), 1);
    std::memset(record.name, 'x', sizeof record.name);
    record.name[0] = 200;  // a bad length stays inside the field
    EXPECT_EQ(IsKeywordLinkPString(&record), 0);
    EXPECT_EQ(IsKeywordLinkPString(nullptr), 0);
}

}  // namespace
