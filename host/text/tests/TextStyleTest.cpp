// Paragraph and character styles, the attributes in effect through them,
// and the document-level text commands: stories made, moved into and
// deleted, font families and the document's text option.
#include "TextTestSupport.h"

#include <filesystem>
#include <set>

#include "DocSession.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IFontFamilyList.h"
#include "IStyleInfo.h"
#include "IStyleNameTable.h"
#include "ITextImportPrefs.h"
#include "IUIDData.h"
#include "SessionWorkspace.h"
#include "StoryComposition.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Builds paragraph and character styles by command, applies them to a story and checks what is in
// effect at single indexes. The text is "Title", "Body text here" and the end mark: the second
// paragraph starts at 6, "text" fills 11 to 14 and the mark is at 20. A value is looked up first
// in the overrides, then the character style, then the paragraph style, with each style's bases
// behind it and the root last. Other tests move text between stories, reopen a saved file, and
// change the font list, the text option and the session's import preferences.
class TextStyleTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    UIDRef story = NewStory(doc.DB());

    // Inserted here and not while the members are built, because a fatal assertion has to return
    // from a void function.
    void SetUp() override { ASSERT_EQ(Insert(story, 0, u"Title\rBody text here"), 0); }

    InterfacePtr<IStyleNameTable> Table(bool paragraph) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        return InterfacePtr<IStyleNameTable>(InstantiateAs<IStyleNameTable>(
            document->GetDocWorkSpace(), paragraph ? IID_IPARASTYLETABLE : IID_ICHARSTYLETABLE));
    }
    // A command that can't be built and one that fails both give the invalid UID. The global error
    // code is cleared after each run, so a refusal a test expects doesn't carry over into its next
    // command. On success the new style is the first item of the command's list.
    UID NewStyle(const char* name, bool paragraph, const AttributeBossList& attributes, UID basedOn = kInvalidUID) {
        InterfacePtr<ICommand> cmd(Session<ITextUtils>()->BuildNewStyleCmd(
            doc.DB(), PMString(name, PMString::kNoTranslate), paragraph, basedOn, attributes));
        if (!cmd) return kInvalidUID;
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        ClearGlobalErrorCode();
        return result == 0 ? cmd->GetItemList().At(0) : kInvalidUID;
    }
    // Takes no paragraph or character flag: the style itself decides which strand changes, and a
    // paragraph style spreads to the whole paragraph.
    int32_t ApplyStyle(int32_t start, int32_t length, UID style) {
        return Process(Cmds(story)->ApplyStyleCmd(start, length, style));
    }
    PMString StyleName(UID style) {
        InterfacePtr<IStyleInfo> info(InstantiateAs<IStyleInfo>(UIDRef(doc.DB(), style)));
        return info ? info->GetName() : PMString();
    }
};

TEST_F(TextStyleTest, NewDocumentsHaveTheRootStyles) {
    InterfacePtr<IStyleNameTable> paragraphs = Table(true);
    InterfacePtr<IStyleNameTable> characters = Table(false);
    ASSERT_TRUE(paragraphs && characters);
    EXPECT_EQ(StyleName(paragraphs->GetRootStyleUID()).GetUTF8String(), "[No paragraph style]");
    EXPECT_EQ(StyleName(characters->GetRootStyleUID()).GetUTF8String(), "[No character style]");
    EXPECT_EQ(Strand(story, true)->GetStyleAt(3, nullptr), paragraphs->GetRootStyleUID());
    EXPECT_EQ(Strand(story)->GetStyleAt(3, nullptr), characters->GetRootStyleUID());
    EXPECT_EQ(SizeAt(story, 0), 12);
    // The new document was not changed by getting them.
    EXPECT_FALSE(hosttest::DocumentFixture().DB()->IsModified());
}

TEST_F(TextStyleTest, AttributesInEffectComeFromOverridesThenStylesThenTheirBases) {
    // "Small body" overrides the size but not the leading, so its 14 must come from "Body".
    const UID body = NewStyle("Body", true, List({Real(kTextAttrPointSizeBoss, 10), Real(kTextAttrLeadingBoss, 14)}));
    const UID small = NewStyle("Small body", true, List({Real(kTextAttrPointSizeBoss, 8)}), body);
    const UID strong = NewStyle("Strong", false, List({Real(kTextAttrPointSizeBoss, 16)}));
    ASSERT_TRUE(body.IsValid() && small.IsValid() && strong.IsValid());
    EXPECT_EQ(Table(true)->FindByName(PMString("Small body", PMString::kNoTranslate)), small);

    // One character is enough: the style reaches from 6 to the end of the paragraph, as the check
    // at index 6 shows.
    ASSERT_EQ(ApplyStyle(8, 1, small), 0);  // the whole second paragraph
    ASSERT_EQ(ApplyStyle(11, 4, strong), 0);  // "text"
    ASSERT_EQ(Apply(story, 12, 1, List({Real(kTextAttrPointSizeBoss, 30)})), 0);
    auto leading = [&](int32_t index) {
        InterfacePtr<IRealNumberData> value(static_cast<IRealNumberData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
            story, index, kTextAttrLeadingBoss, IID_IREALNUMBERDATA)));
        // A missing attribute gives -99, which can't be mistaken for the -1 that stands for
        // automatic leading.
        return value ? value->Get() : -99;
    };
    EXPECT_EQ(SizeAt(story, 0), 12);   // the title: root style
    EXPECT_EQ(SizeAt(story, 6), 8);    // paragraph style
    EXPECT_EQ(leading(6), 14);         // from the style it is based on
    EXPECT_EQ(leading(0), -1);         // the root's automatic leading
    EXPECT_EQ(SizeAt(story, 11), 16);  // character style over paragraph style
    EXPECT_EQ(SizeAt(story, 12), 30);  // override over both
    // Clearing the override shows the character style again; applying a
    // style keeps the overrides.
    ASSERT_EQ(Clear(story, 0, 100, {kTextAttrPointSizeBoss}), 0);
    EXPECT_EQ(SizeAt(story, 12), 16);
    ASSERT_EQ(Apply(story, 6, 1, List({Real(kTextAttrPointSizeBoss, 9)})), 0);
    // Puts "Body" over "Small body" for the whole paragraph. Index 6 keeps its own 9 pt, while 7
    // shows the new style's 10.
    ASSERT_EQ(ApplyStyle(6, 2, body), 0);
    EXPECT_EQ(SizeAt(story, 6), 9);
    EXPECT_EQ(SizeAt(story, 7), 10);
}

// The composer's input looks its attributes up together, run by run; at
// every index it must hold what the attribute utilities answer one by one,
// through overrides, character and paragraph styles, their bases and the
// root.
TEST_F(TextStyleTest, TheComposerInputHoldsTheAttributesInEffectAtEachIndex) {
    // The styles are laid out so that each level supplies something: size and alignment from the
    // base, leading from the derived style, underline from the character style, and size and
    // superscript from overrides.
    const UID body = NewStyle("Body", true, List({Real(kTextAttrPointSizeBoss, 10), Int(kTextAttrAlignmentBoss, 2)}));
    const UID small = NewStyle("Small body", true, List({Real(kTextAttrLeadingBoss, 9)}), body);
    const UID strong = NewStyle("Strong", false, List({Bool(kTextAttrUnderlineBoss, true)}));
    ASSERT_TRUE(body.IsValid() && small.IsValid() && strong.IsValid());
    ASSERT_EQ(ApplyStyle(8, 1, small), 0);
    ASSERT_EQ(ApplyStyle(11, 4, strong), 0);
    ASSERT_EQ(Apply(story, 12, 2, List({Real(kTextAttrPointSizeBoss, 30), Bool(kTextAttrSuperscriptBoss, true)})), 0);
    ASSERT_EQ(Apply(story, 0, 1, List({Int(kTextAttrAlignmentBoss, 1)})), 0);

    auto query = [&](int32_t index, ClassID cls, PMIID iid) {
        return InterfacePtr<IPMUnknown>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, index, cls, iid));
    };
    // `none` is the value the composer is expected to use when the attribute is not there.
    auto real = [&](int32_t index, ClassID cls, PMReal none) {
        InterfacePtr<IRealNumberData> value(query(index, cls, IID_IREALNUMBERDATA), IID_IREALNUMBERDATA);
        return value ? value->Get() : none;
    };
    auto flag = [&](int32_t index, ClassID cls) {
        InterfacePtr<IBoolData> value(query(index, cls, IID_IBOOLDATA), IID_IBOOLDATA);
        return value && value->Get();
    };
    const host::StyledText input = host::StoryStyledText(doc.DB(), story.GetUID());
    ASSERT_FALSE(input.text.empty());
    // Finds the run holding an index by taking off the length of each run passed: with runs of 6
    // and 15, index 8 becomes 2 in the second. The result points into the runs, so they must
    // outlive it. The cast null past the last run gives both returns the same type, which the
    // deduced return needs.
    auto styleAt = [](const auto& runs, int32_t index) -> const auto* {
        for (const auto& run : runs) {
            if (index < run.length) return &run.style;
            index -= run.length;
        }
        return static_cast<decltype(&runs.front().style)>(nullptr);
    };
    std::set<PMReal> sizes;
    for (int32_t index = 0; index < int32_t(input.text.size()); ++index) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        const host::CharacterStyle* chars = styleAt(input.characterRuns, index);
        const host::ParagraphStyle* paragraph = styleAt(input.paragraphRuns, index);
        ASSERT_TRUE(chars && paragraph);
        EXPECT_EQ(chars->pointSize, real(index, kTextAttrPointSizeBoss, 12));
        const PMReal leading = real(index, kTextAttrLeadingBoss, host::kAutoLeading);
        // The attribute marks automatic leading by a negative number, and the composer has one
        // constant for it, so any negative value is turned into that before comparing.
        EXPECT_EQ(chars->leading, leading < 0 ? host::kAutoLeading : leading);
        EXPECT_EQ(chars->underline, flag(index, kTextAttrUnderlineBoss));
        EXPECT_EQ(chars->position == host::BaselinePosition::kSuperscript, flag(index, kTextAttrSuperscriptBoss));
        InterfacePtr<IIntData> alignment(query(index, kTextAttrAlignmentBoss, IID_IINTDATA), IID_IINTDATA);
        EXPECT_EQ(paragraph->alignment, host::ComposerAlignment(alignment ? alignment->Get() : 0));
        sizes.insert(chars->pointSize);
    }
    // Guards against a comparison that passes because both sides hold only defaults: 12, 10 and 30
    // must all have been met.
    EXPECT_EQ(sizes.size(), 3u);  // the root's, the paragraph style's and the override
}

TEST_F(TextStyleTest, RefusedStylesLeaveTheTablesAsTheyWere) {
    const UID body = NewStyle("Body", true, {});
    ASSERT_TRUE(body.IsValid());
    // Counted after "Body" is made, so only the refused styles could change it.
    const int32_t paragraphs = Table(true)->GetStyleCount();
    EXPECT_FALSE(NewStyle("Body", true, {}).IsValid());  // taken
    EXPECT_FALSE(NewStyle("", true, {}).IsValid());
    EXPECT_FALSE(NewStyle("Emphasis", false, {}, body).IsValid());  // a paragraph style as base
    // Alignment belongs to paragraphs, so a character style can't carry it.
    EXPECT_FALSE(NewStyle("Centred", false, List({Int(kTextAttrAlignmentBoss, 1)})).IsValid());
    EXPECT_EQ(Table(true)->GetStyleCount(), paragraphs);
    // Only the root style is left among the character styles.
    EXPECT_EQ(Table(false)->GetStyleCount(), 1);
    // A style of the wrong database, or no style at all, is refused by apply.
    EXPECT_EQ(ApplyStyle(0, 3, UID(0x7FFFFF)), kFailure);
}

TEST_F(TextStyleTest, StylesAndStyledTextSurviveSaveAndReopen) {
    const UID body = NewStyle("Body", true, List({Real(kTextAttrPointSizeBoss, 10)}));
    const UID strong = NewStyle("Strong", false, List({Bool(kTextAttrUnderlineBoss, true)}));
    ASSERT_EQ(ApplyStyle(6, 1, body), 0);
    ASSERT_EQ(ApplyStyle(11, 4, strong), 0);
    const UIDRef reopened = SaveAndReopen(doc.Doc(), "styles.indd");
    // Lets go of the first document before anything is read, so the checks below rest on the
    // reopened one.
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    const UIDRef again = StoryOf(reopened);
    EXPECT_EQ(SizeAt(again, 8), 10);
    InterfacePtr<IBoolData> underline(static_cast<IBoolData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        again, 12, kTextAttrUnderlineBoss, IID_IBOOLDATA)));
    ASSERT_TRUE(underline);
    EXPECT_TRUE(underline->Get());
    // The style's UID comes from the reopened story and has to be looked up in that story's
    // database, not in the first one.
    InterfacePtr<IStyleInfo> info(InstantiateAs<IStyleInfo>(UIDRef(reopened.GetDataBase(),
                                                                   Strand(again)->GetStyleAt(12, nullptr))));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetName().GetUTF8String(), "Strong");
    EXPECT_FALSE(info->IsParagraphStyle());
}

TEST_F(TextStyleTest, MovingTextKeepsItsFormattingAndLeavesTheSourceAlone) {
    const UIDRef scratch = NewStory(doc.DB());
    ASSERT_EQ(Insert(scratch, 0, u"new\rlines"), 0);
    ASSERT_EQ(Apply(scratch, 0, 3, List({Real(kTextAttrPointSizeBoss, 22)})), 0);
    // One character is enough to align the whole second paragraph, "lines".
    ASSERT_EQ(Apply(scratch, 4, 1, List({Int(kTextAttrAlignmentBoss, 2)})), 0);
    // Over "text" of the target: "Title\rBody new\rlines here$".
    InterfacePtr<ICommand> move(Session<ITextUtils>()->BuildMoveTextCmd(scratch, 0, 9, story, 11, 4));
    // Hands the command's reference over to Process, so `move` must not be used afterwards.
    ASSERT_EQ(Process(move.forget()), 0);
    EXPECT_EQ(Text(story), u"Title\rBody new\rlines here$");
    // Despite the command's name, the text is copied: the source keeps all of it and needs a
    // separate delete.
    EXPECT_EQ(Text(scratch), u"new\rlines$");
    EXPECT_EQ(SizeAt(story, 11), 22);
    EXPECT_EQ(SizeAt(story, 15), 12);
    InterfacePtr<IIntData> alignment(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, 16, kTextAttrAlignmentBoss, IID_IINTDATA)));
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->Get(), 2);  // the moved paragraph keeps its own

    InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc.Doc()));
    const int32_t stories = list->GetStoryCount();
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildDeleteStoryCmd(UIDList(scratch))), 0);
    EXPECT_EQ(list->GetStoryCount(), stories - 1);
    EXPECT_FALSE(scratch.ExistsInDB());
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(Text(scratch), u"new\rlines$");
    // Undo brings the story back under the same UID, so the old reference works again, and at its
    // old place, last in the list.
    EXPECT_EQ(list->GetStoryIndex(scratch.GetUID()), stories - 1);
}

TEST_F(TextStyleTest, FontFamiliesAreAddedOnceAndTheTextOptionIsACommand) {
    // Gives the family's UID, or the invalid one when the command fails. The error code is cleared
    // so the refused empty name doesn't affect the commands after it.
    auto add = [&](const char* name) {
        InterfacePtr<ICommand> cmd(
            Session<ITextUtils>()->BuildAddFontFamilyCmd(doc.DB(), PMString(name, PMString::kNoTranslate)));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        ClearGlobalErrorCode();
        return result == 0 ? cmd->GetItemList().At(0) : kInvalidUID;
    };
    const UID family = add("Nimbus Sans");
    ASSERT_TRUE(family.IsValid());
    // Names are matched without regard to case. The second call succeeds with the UID already
    // there, and the first spelling is the one kept.
    EXPECT_EQ(add("nimbus sans"), family);
    EXPECT_FALSE(add("").IsValid());
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IFontFamilyList> families(InstantiateAs<IFontFamilyList>(document->GetDocWorkSpace()));
    EXPECT_EQ(families->GetFamilyCount(), 1);
    EXPECT_EQ(families->GetFamilyName(family).GetUTF8String(), "Nimbus Sans");
    // The font attribute names the family by UID.
    InterfacePtr<IUIDData> font(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
    font->Set(UIDRef(doc.DB(), family));
    ASSERT_EQ(Apply(story, 0, 5, List({InterfacePtr<IPMUnknown>(font, IID_IUNKNOWN)})), 0);
    InterfacePtr<IUIDData> read(static_cast<IUIDData*>(
        Strand(story)->QueryAttributeAt(2, kTextAttrFontFamilyBoss, IID_IUIDDATA, nullptr)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetRef(), UIDRef(doc.DB(), family));

    InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(document->GetDocWorkSpace(), IID_IDOCTEXTOPTION));
    ASSERT_TRUE(option);
    EXPECT_TRUE(option->Get());
    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetDocTextOptionCmdBoss));
    // The new value travels in the command's own data interface and has to be set before the
    // command is processed.
    InterfacePtr<IBoolData>(set, IID_IBOOLDATA)->Set(false);
    set->SetItemList(UIDList(doc.Doc()));
    ASSERT_EQ(CmdUtils::ProcessCommand(set), 0);
    // `option` was fetched before the command, and the same pointer must show both the change and
    // its undo.
    EXPECT_FALSE(option->Get());
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc.DB()));
    EXPECT_TRUE(option->Get());
}

// Uses no fixture, because it needs two hosts one after the other, each ended by its block.
TEST(TextImportPrefs, TheSessionWorkspaceKeepsBothValuesBetweenSessions) {
    const std::filesystem::path file = host::DocSession::WorkspaceFile();
    // Values left by an earlier run would make the zeros expected from the first host fail. The
    // file is removed again at the end, so -2 and 300 don't reach other tests.
    std::filesystem::remove(file);
    // Fetches the interface anew on each call, because the workspace of the first host must not be
    // used under the second.
    auto prefs = [] { return InterfacePtr<ITextImportPrefs>(InstantiateAs<ITextImportPrefs>(GetSessionWorkspace())); };
    {
        TestHost host(NoPlugIns());
        ASSERT_TRUE(prefs());
        EXPECT_EQ(prefs()->GetFirst(), 0);
        EXPECT_EQ(prefs()->GetSecond(), 0);
        // No save is asked for here: the values have to be in the file by the time the first host
        // is gone. The negative number checks that the sign is kept.
        prefs()->Set(-2, 300);
        EXPECT_EQ(prefs()->GetFirst(), -2);
        EXPECT_EQ(prefs()->GetSecond(), 300);
    }
    {
        TestHost host(NoPlugIns());
        ASSERT_TRUE(prefs());
        EXPECT_EQ(prefs()->GetFirst(), -2);
        EXPECT_EQ(prefs()->GetSecond(), 300);
    }
    std::filesystem::remove(file);
}

}  // namespace
