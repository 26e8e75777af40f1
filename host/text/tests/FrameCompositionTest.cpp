// Text frames as the composition sets them: frame options kept with the
// document and in the layout description, the spans and columns frames
// report, the text utility's recompose, join and overset answers, and the
// composed lines as the system measures them.
#include "TextTestSupport.h"
#include "ThreadedFramesTest.h"

#include <cmath>
#include <limits>

#include "Database.h"
#include "ICommandProcessor.h"
#include "IComposedLines.h"
#include "IComposition.h"
#include "IHierarchy.h"
#include "ILayoutDescription.h"
#include "IMultiColumnTextFrame.h"
#include "IStoryFrameList.h"
#include "ITextFrameOptions.h"
#include "LayoutModel.h"
#include "StoryComposition.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;
using namespace host;
using Options = ITextFrameOptions::Options;

namespace {

// Checks how a story's text is set into threaded frames and how the frame options, the text
// utility and the composed lines report the result. The fixture supplies a document whose frames
// first, second and third show one story. The tests change text or options through commands,
// recompose where needed, and compare the answers with each other and with the composition that
// ComposeStory returns. Commands take the page frame, while spans and options are read from the
// text item inside it. Indices and lengths count the story's final mark, so the last real
// character is at Total() - 2.
class FrameCompositionTest : public ThreadedFramesTest {
protected:
    static InterfacePtr<ITextUtils> Utils() { return Session<ITextUtils>(); }
    // The text interfaces are not on the page frame itself but on this item inside it, in the same
    // database. Content and OptionsOf both go through here.
    UIDRef TextItem(const UIDRef& frame) { return UIDRef(frame.GetDataBase(), TextItemUID(frame)); }
    InterfacePtr<IMultiColumnTextFrame> Content(const UIDRef& frame) {
        return InterfacePtr<IMultiColumnTextFrame>(InstantiateAs<IMultiColumnTextFrame>(TextItem(frame)));
    }
    InterfacePtr<ITextFrameOptions> OptionsOf(const UIDRef& frame) {
        return InterfacePtr<ITextFrameOptions>(InstantiateAs<ITextFrameOptions>(TextItem(frame)));
    }
    // The command is given the page frame and finds the text item itself. The result is the
    // command's own: 0, or kFailure when the options are refused.
    int32_t SetOptions(const UIDRef& frame, const Options& options) {
        return Process(Utils()->BuildSetFrameOptionsCmd(UIDList(frame), options));
    }
    // Total() - 1 is the index of the final mark, so recomposing through it covers the whole
    // story.
    int32_t Recompose() { return Process(Utils()->BuildRecomposeThruTextIndexCmd(story, Total() - 1)); }
    // The document's description, checked to read back as a document that
    // writes the same description (opened here).
    std::string DescriptionRoundTrip(UIDRef* opened) {
        std::string json, again;
        EXPECT_EQ(Session<ILayoutDescription>()->WriteDescriptionText(doc.Doc(), &json), 0);
        EXPECT_EQ(Session<ILayoutDescription>()->OpenDescriptionText(json, opened), 0);
        // Writing the reopened document again shows whatever reading lost or changed. A value that
        // is never written would go unnoticed, so the callers also search the text for the keys
        // they care about. The opened document is left to the caller.
        EXPECT_EQ(Session<ILayoutDescription>()->WriteDescriptionText(*opened, &again), 0);
        EXPECT_EQ(again, json);
        return json;
    }
    // The start index and the number of characters in the frame, the final mark included if it
    // stands there.
    std::pair<int32_t, int32_t> Span(const UIDRef& frame) {
        InterfacePtr<IMultiColumnTextFrame> content = Content(frame);
        return {content->GetTextStart(), content->GetTextSpan()};
    }
};

TEST_F(FrameCompositionTest, TextAddedInTheFirstFrameFlowsOnThroughTheFrameSpans) {
    ASSERT_EQ(Insert(story, 0, u"one two three four five six"), 0);
    ASSERT_EQ(Recompose(), 0);
    // The spans follow each other and cover the whole text.
    const auto a = Span(first), b = Span(second), c = Span(third);
    EXPECT_EQ(a.first, 0);
    EXPECT_EQ(b.first, a.first + a.second);
    EXPECT_EQ(c.first, b.first + b.second);
    EXPECT_EQ(c.first + c.second, Total());
    EXPECT_GT(a.second, 0);
    // The text is 27 characters and the mark makes 28, so this is index 24, the "s" of "six". The
    // same distance from the end finds that letter again after text is put in front.
    const int32_t six = Total() - 4;
    const UIDRef before = Utils()->GetFrameOfTextIndex(story, six);
    ASSERT_FALSE(before.IsNil());

    // Text added in the first frame pushes the rest on into later frames.
    ASSERT_EQ(Insert(story, 0, u"alpha beta gamma delta "), 0);
    ASSERT_EQ(Recompose(), 0);
    const UIDRef after = Utils()->GetFrameOfTextIndex(story, Total() - 4);
    ASSERT_FALSE(after.IsNil());
    // Frames are compared by their place in the thread: the same word must now stand in a later
    // one.
    EXPECT_GT(Content(after)->GetFirstFrameIndex(), Content(before)->GetFirstFrameIndex());
    EXPECT_GT(Span(second).first, b.first);
    EXPECT_EQ(Utils()->GetFrameOfTextIndex(story, 0), first);
    UIDList frames(DB());
    const int32_t showing = Utils()->GetFramesOfRange(story, 0, Total() - 1, &frames);
    // The range begins in the first frame, so the count is the last frame's index plus one: text
    // that ends in frame 2 is shown by three frames.
    EXPECT_EQ(showing, Content(after)->GetFirstFrameIndex() + 1);
    EXPECT_EQ(frames.GetRef(showing - 1), after);
    // The frame's ranges leave the story's final mark out.
    std::vector<std::pair<int32_t, int32_t>> ranges;
    EXPECT_EQ(Utils()->GetFrameTextRanges(after, &ranges), 1);
    EXPECT_EQ(ranges.at(0), std::make_pair(Span(after).first, Span(after).second - 1));

    // Filled up: overset text is in no frame, and the last frame's span
    // ends before it.
    while (!Utils()->IsStoryOverset(story, 1)) ASSERT_EQ(Insert(story, Total() - 1, u" more words"), 0);
    // Total() - 2 is the last character before the mark. The text just added has pushed it past
    // the last frame, so a nil reference is the answer.
    EXPECT_TRUE(Utils()->GetFrameOfTextIndex(story, Total() - 2).IsNil());
    EXPECT_LT(Span(third).first + Span(third).second, Total());
    // The list may be null when just the count is wanted.
    EXPECT_EQ(Utils()->GetFramesOfRange(story, Total() - 3, Total() - 1, nullptr), 0);
    EXPECT_FALSE(Content(third)->IsEmpty());
}

// Where a frame's text starts is what its story's composition says; the
// first frame of a thread starts the story, and says so without composing.
TEST_F(FrameCompositionTest, TheFirstFrameOfAThreadStartsItsStoryWithoutComposingIt) {
    ASSERT_EQ(Insert(story, 0, u"one two three four five six"), 0);
    // A running count of compositions, used to see whether a question caused one.
    const uint64_t before = StoriesComposed();
    EXPECT_EQ(Content(first)->GetTextStart(), 0);
    EXPECT_EQ(StoriesComposed(), before);
    const int32_t secondStart = Content(second)->GetTextStart();
    // The second frame's start depends on how much text the first one takes, so asking for it
    // costs exactly one composition.
    EXPECT_EQ(StoriesComposed(), before + 1);
    const auto wax = ComposeStory(doc.DB(), story.GetUID(), false);
    ASSERT_NE(wax, nullptr);
    ASSERT_EQ(wax->Frames().size(), 3u);
    EXPECT_EQ(wax->Frames()[0].textStart, 0);
    // The start that was reported has to be the one in the composition, not an estimate.
    EXPECT_EQ(secondStart, wax->Frames()[1].textStart);
    EXPECT_GT(secondStart, 0);
}

TEST_F(FrameCompositionTest, AFrameTheTextDoesNotReachIsEmpty) {
    ASSERT_EQ(Insert(story, 0, u"short"), 0);
    ASSERT_EQ(Recompose(), 0);
    EXPECT_FALSE(Content(first)->IsEmpty());
    EXPECT_TRUE(Content(second)->IsEmpty());
    EXPECT_TRUE(Content(third)->IsEmpty());
    // A frame behind the end of the text starts at Total() with length 0. For "short" that is
    // index 6: five characters and the mark.
    EXPECT_EQ(Span(third), std::make_pair(Total(), 0));
    std::vector<std::pair<int32_t, int32_t>> ranges;
    EXPECT_EQ(Utils()->GetFrameTextRanges(third, &ranges), 0);
    // Deleted text the frames have not been recomposed for is not reported.
    ASSERT_EQ(Delete(story, 0, 5), 0);
    // Nothing is recomposed after the deletion, which leaves just the mark. The span must still
    // fit the shorter text, or a caller would read past its end.
    EXPECT_LE(Span(first).first + Span(first).second, Total());
}

TEST_F(FrameCompositionTest, FrameOptionsAreOneUndoStepAndRefuseWhatCannotBe) {
    InterfacePtr<ITextFrameOptions> options = OptionsOf(first);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetOptions(), Options());
    PMReal width = 0, height = 0;
    options->GetColumnSize(&width, &height);
    // Without insets and with one column, the column is the whole frame: 120 wide and 32 high.
    EXPECT_DOUBLE_EQ(width, 120);
    EXPECT_DOUBLE_EQ(height, 32);

    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(DB());
    // The values are columns, gutter, the left, top, right and bottom insets, and the vertical
    // justification. Auto-sizing is not given and keeps its default.
    const Options set{2, 10, 4, 2, 6, 0, ITextFrameOptions::kBottom};
    ASSERT_EQ(SetOptions(first, set), 0);
    EXPECT_EQ(OptionsOf(first)->GetOptions(), set);
    EXPECT_EQ(processor->GetUndoStepCount(DB()), steps + 1);
    // The column sizer: (120 - 4 - 6 - 10) / 2 wide, 32 - 2 high.
    OptionsOf(first)->GetColumnSize(&width, &height);
    EXPECT_DOUBLE_EQ(width, 50);
    EXPECT_DOUBLE_EQ(height, 30);
    // The composer gets them.
    const std::vector<TextFrameGeometry> geometry = StoryFrameGeometries(DB(), story.GetUID());
    // One entry for each frame, in thread order. The second entry must still have one column,
    // which shows that the options belong to a frame and not to the story.
    ASSERT_EQ(geometry.size(), 3u);
    EXPECT_EQ(geometry[0].columns, 2);
    EXPECT_DOUBLE_EQ(geometry[0].gutter, 10);
    EXPECT_DOUBLE_EQ(geometry[0].insetRight, 6);
    EXPECT_EQ(geometry[0].verticalJustification, VerticalJustification::kBottom);
    EXPECT_EQ(geometry[1].columns, 1);
    // A single undo brings all the options back together.
    ASSERT_TRUE(processor->Undo(DB()));
    EXPECT_EQ(OptionsOf(first)->GetOptions(), Options());

    // Every ordered comparison with NaN is false, so a check that merely asks whether a value is
    // too small or too large would let it pass. It needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Options options;
    };
    const Case refused[] = {
        {"no column", {0, 12, 0, 0, 0, 0, ITextFrameOptions::kTop}},
        {"too many columns", {41, 12, 0, 0, 0, 0, ITextFrameOptions::kTop}},
        {"a gutter that is no number", {2, nan, 0, 0, 0, 0, ITextFrameOptions::kTop}},
        {"an endless inset", {1, 12, inf, 0, 0, 0, ITextFrameOptions::kTop}},
        {"a negative inset", {1, 12, 0, -1, 0, 0, ITextFrameOptions::kTop}},
        {"an inset too large", {1, 12, 0, 0, 0, 100001, ITextFrameOptions::kTop}},
        {"no such justification", {1, 12, 0, 0, 0, 0, static_cast<ITextFrameOptions::VerticalJustification>(3)}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetOptions(first, c.options), kFailure);
        // A refused command leaves the options at their defaults, so each case starts from the
        // same state as the one before.
        EXPECT_EQ(OptionsOf(first)->GetOptions(), Options());
    }
    // Only text frames have text options.
    const UIDRef graphic = NewFrame(DB(), PMRect(0, 300, 50, 350), IFrameContentKind::kGraphic);
    EXPECT_EQ(SetOptions(graphic, set), kFailure);
    // A list with one text frame and one graphic frame is refused as a whole. The text frame must
    // not be changed before the other one is found unfit.
    UIDList both(first);
    both.Append(graphic);
    EXPECT_EQ(Process(Utils()->BuildSetFrameOptionsCmd(both, set)), kFailure);
    EXPECT_EQ(OptionsOf(first)->GetOptions(), Options());
}

TEST_F(FrameCompositionTest, ColumnsAndInsetsPlaceTheTextAndTheColumnOfAnIndex) {
    const UIDRef wide = NewFrame(DB(), PMRect(0, 400, 240, 432));
    const UIDRef text = StoryOfFrame(wide);
    ASSERT_EQ(Insert(text, 0, u"one two three four five six seven eight nine ten"), 0);
    Options set;
    set.columns = 2;
    set.insetLeft = 8;
    ASSERT_EQ(SetOptions(wide, set), 0);
    // Index 0 is enough here: the checks below find the later text composed as well.
    ASSERT_EQ(Process(Utils()->BuildRecomposeThruTextIndexCmd(text, 0)), 0);
    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(text));
    ASSERT_TRUE(lines);
    IComposedLines::LineInfo line;
    ASSERT_TRUE(lines->GetLine(0, &line));
    EXPECT_NEAR(line.x, 8, 1e-6);  // the inset
    // The last composed character stands in the second column.
    const auto wax = ComposeStory(DB(), text.GetUID(), false);
    ASSERT_NE(wax, nullptr);
    // Taken from the composed length and not from the text's length, since text that did not fit
    // would have no column.
    const int32_t last = wax->ComposedLength() - 1;
    UIDRef container;
    int32_t column = -1;
    // The result is the frame's position in the story's list, and the column within that frame
    // comes back separately. The only frame here gives 0 for both indices, while the column is 1
    // for the last character and 0 for the first.
    EXPECT_EQ(Utils()->GetColumnOfTextIndex(text, last, &container, &column), 0);
    EXPECT_EQ(container, TextItem(wide));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(Utils()->GetColumnOfTextIndex(text, 0, nullptr, &column), 0);
    EXPECT_EQ(column, 0);
    // Not composed: -1 and nothing written.
    container = UIDRef::gNull;
    EXPECT_EQ(Utils()->GetColumnOfTextIndex(text, 10000, &container, &column), -1);
    EXPECT_TRUE(container.IsNil());
    // In the threaded story the third frame's text is in column list entry 2.
    ASSERT_EQ(Insert(story, 0, u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho"), 0);
    ASSERT_EQ(Recompose(), 0);
    const auto span = Span(third);
    // Guards the next check: the third frame must really hold text for its first index to be
    // looked up.
    ASSERT_GT(span.second, 1);
    // Both outputs may be null. The third frame of the thread is entry 2, counted from 0.
    EXPECT_EQ(Utils()->GetColumnOfTextIndex(story, span.first, nullptr, nullptr), 2);
}

TEST_F(FrameCompositionTest, OptionsSurviveSaveAndReopenAndTheDescription) {
    // The four insets all differ, so that two of them swapped on the way out or in would show.
    const Options set{3, 7.5, 1, 2, 3, 4, ITextFrameOptions::kCenter};
    ASSERT_EQ(SetOptions(second, set), 0);

    UIDRef opened;
    const std::string json = DescriptionRoundTrip(&opened);
    EXPECT_NE(json.find("\"textFrame\""), std::string::npos);
    EXPECT_NE(json.find("\"verticalJustification\": \"center\""), std::string::npos);
    const UIDRef openedStory = StoryOf(opened);
    InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(openedStory));
    ASSERT_EQ(list->GetFrameCount(), 3);
    // The story's frame list holds the text items' UIDs, so the options can be read from an entry
    // directly. Entry 1 is the second frame.
    InterfacePtr<ITextFrameOptions> read(
        InstantiateAs<ITextFrameOptions>(UIDRef(opened.GetDataBase(), list->GetNthFrameUID(1))));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetOptions(), set);

    // Kept because second refers to the old database. A UID survives saving, so the same number
    // finds the frame in the reopened file.
    const UID secondUID = second.GetUID();
    const UIDRef reopened = SaveAndReopen(doc.Doc(), "options.indd");
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    EXPECT_EQ(OptionsOf(UIDRef(reopened.GetDataBase(), secondUID))->GetOptions(), set);
}

// A frame whose height follows its text: each text change sets it to the
// composed text (top edge and width kept) in the change's own undo step,
// the column sizer reports it, the text never oversets; switched off, the
// frame keeps the height it had. The option is kept with the document.
TEST_F(FrameCompositionTest, AnAutoSizingFrameFollowsItsTextInTheSameUndoStep) {
    // 240 wide and 20 high, too low for the five paragraphs that follow.
    const UIDRef frame = NewFrame(DB(), PMRect(10, 400, 250, 420));
    const UIDRef text = StoryOfFrame(frame);
    Options set;
    set.insetTop = 2;
    set.insetBottom = 3;
    set.verticalJustification = ITextFrameOptions::kBottom;  // no room to act
    set.autoSizing = ITextFrameOptions::kAutoSizeHeight;
    ASSERT_EQ(SetOptions(frame, set), 0);
    auto box = [&] { return layout::PathBox(DB(), frame.GetUID()); };
    // Read after the option is switched on, when the height may already have changed. For that
    // reason only the top, left and right edges are compared with it.
    const PMRect start = box();
    // What the composed lines take, insets included.
    auto textHeight = [&] {
        const auto wax = ComposeStory(DB(), text.GetUID(), false);
        const ComposedLine& last = wax->Lines().back();
        // The line's y is its baseline measured from the frame's top, so the top inset is already
        // in it. The descent and the bottom inset complete the height.
        return last.y + last.descent + set.insetBottom;
    };
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    ASSERT_EQ(Insert(text, 0, u"one\rtwo\rthree\rfour\rfive"), 0);
    const PMRect five = box();
    // The five paragraphs need more than 60, three times the height the frame was made with.
    EXPECT_GT(five.Height(), 5 * 12);
    EXPECT_NEAR(five.Height(), textHeight(), 1e-6);
    EXPECT_EQ(five.Top(), start.Top());
    EXPECT_EQ(five.Left(), start.Left());
    EXPECT_EQ(five.Right(), start.Right());
    EXPECT_FALSE(Utils()->IsStoryOverset(text, 1));
    PMReal columnWidth = 0, columnHeight = 0;
    OptionsOf(frame)->GetColumnSize(&columnWidth, &columnHeight);
    // The column is the frame without its insets: 2 at the top and 3 at the bottom.
    EXPECT_NEAR(columnHeight, five.Height() - 5, 1e-6);
    const auto wax = ComposeStory(DB(), text.GetUID(), false);
    EXPECT_NEAR(wax->Lines().front().y - wax->Lines().front().ascent, 2, 1e-6);  // set from the top

    // The text is 23 characters and the mark, so this removes 24 - 1 - 3 = 20 characters from
    // index 3 and leaves "one" with the mark.
    ASSERT_EQ(Delete(text, 3, Model(text)->TotalLength() - 1 - 3), 0);  // "one"
    EXPECT_LT(box().Height(), five.Height() / 3);
    EXPECT_NEAR(box().Height(), textHeight(), 1e-6);
    // One undo must bring back the height too, which shows that the resize belongs to the
    // deletion's step and is not a step of its own.
    ASSERT_TRUE(processor->Undo(DB()));
    EXPECT_EQ(box(), five);

    set.autoSizing = ITextFrameOptions::kAutoSizeOff;
    ASSERT_EQ(SetOptions(frame, set), 0);
    // The frame keeps the height it had grown to and does not fall back to the one it was made
    // with.
    EXPECT_EQ(box(), five);
    ASSERT_EQ(Insert(text, 0, u"zero\r"), 0);
    // With the option off, a sixth paragraph no longer moves the bottom edge, so the text must
    // overset.
    EXPECT_EQ(box(), five);
    EXPECT_TRUE(Utils()->IsStoryOverset(text, 1));
    set.autoSizing = ITextFrameOptions::kAutoSizeHeight;
    ASSERT_EQ(SetOptions(frame, set), 0);  // follows at once
    EXPECT_GT(box().Height(), five.Height());
    EXPECT_FALSE(Utils()->IsStoryOverset(text, 1));

    UIDRef opened;
    EXPECT_NE(DescriptionRoundTrip(&opened).find("\"autoSize\": \"height\""), std::string::npos);
    const UIDRef reopened = SaveAndReopen(doc.Doc(), "auto size.indd");
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    EXPECT_EQ(OptionsOf(UIDRef(reopened.GetDataBase(), frame.GetUID()))->GetOptions(), set);
}

TEST(FrameOptionsDescription, BadOptionsAreRefusedWithTheirPlaceNamed) {
    TestHost host(NoPlugIns());
    // Leaves the JSON object open. The text from frame() adds the spreads and ends with the
    // brackets that close the item, the items, the spread, the spreads and this object.
    const std::string head = R"({"format": "corvane-layout", "version": 1, )";
    auto frame = [](const std::string& options, const char* content = "text") {
        return std::string(R"("spreads": [{"pages": [{"size": [612, 792]}], "items": [{"id": "f", "type": "frame", "content": ")") +
               content + R"(", "bounds": [0, 0, 100, 100], "textFrame": )" + options + "}]}]}";
    };
    struct Case {
        const char* what;
        std::string json;
        const char* message;
    };
    // Each message is searched for within the whole error text, so it fixes the end of the path
    // and the start of the reason. List positions count from 0: the negative second inset is
    // insets[1] and the oversized fourth one insets[3].
    const Case cases[] = {
        {"no column", frame(R"({"columns": 0})"), "items[0].textFrame.columns: "},
        {"too many columns", frame(R"({"columns": 41})"), "items[0].textFrame.columns: "},
        {"a negative gutter", frame(R"({"gutter": -1})"), "items[0].textFrame.gutter: "},
        {"three insets", frame(R"({"insets": [1, 2, 3]})"), "items[0].textFrame.insets: must be [left, top, right, bottom]"},
        {"a negative inset", frame(R"({"insets": [1, -2, 3, 4]})"), "items[0].textFrame.insets[1]: must be a number"},
        {"an inset too large", frame(R"({"insets": [1, 2, 3, 1e9]})"), "items[0].textFrame.insets[3]: must be a number"},
        {"no such justification", frame(R"({"verticalJustification": "middle"})"),
         "items[0].textFrame.verticalJustification: \"middle\" is"},
        {"no such auto-sizing", frame(R"({"autoSize": "width"})"), "items[0].textFrame.autoSize: \"width\" is"},
        {"an unknown key", frame(R"({"rows": 2})"), "items[0].textFrame.rows: is no key here"},
        {"a graphic frame", frame(R"({"columns": 2})", "graphic"), "items[0].textFrame: only text frames hold text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDRef opened;
        EXPECT_NE(Session<ILayoutDescription>()->OpenDescriptionText(head + c.json, &opened), 0);
        // A description that is refused must not leave a half-built document behind in the
        // caller's reference.
        EXPECT_TRUE(opened.IsNil());
        const std::string message = Session<ILayoutDescription>()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // The failed call leaves a global error code. It is cleared so that the next case does not
        // start with this one's error.
        ClearGlobalErrorCode();
    }
}

TEST_F(FrameCompositionTest, TheTextUtilityAnswersUnder650) {
    InterfacePtr<ITextUtils> utility(GetExecutionContextSession(), PMIID{650});
    ASSERT_TRUE(utility);
    // Asking by number and asking by type must lead to the same object, not to two that could
    // answer differently.
    EXPECT_EQ(utility.get(), Utils().get());

    // The recompose command is processed like any command, leaves no undo
    // step and refuses what it cannot recompose.
    ASSERT_EQ(Insert(story, 0, u"recomposed"), 0);
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(DB());
    InterfacePtr<ICommand> cmd(utility->BuildRecomposeThruTextIndexCmd(story, Total() - 1));
    ASSERT_TRUE(cmd);
    cmd->SetName(PMString("RecomposeThruTextIndex", PMString::kNoTranslate));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // Recomposing changes no content, so the user must not find a step for it when undoing.
    EXPECT_EQ(processor->GetUndoStepCount(DB()), steps);
    // "recomposed" fits into the first frame, so that frame's span is all 11 characters, the mark
    // included.
    EXPECT_EQ(Span(first).second, Total());
    // A bad index gives a command that fails when it is processed, while an item that is no story
    // gives no command at all. Callers therefore have to check for null before processing.
    EXPECT_EQ(Process(utility->BuildRecomposeThruTextIndexCmd(story, -1)), kFailure);
    EXPECT_EQ(utility->BuildRecomposeThruTextIndexCmd(first, 0), nullptr);  // no story

    // Overset tests answer the text as it stands, with either flag.
    EXPECT_FALSE(utility->IsStoryOverset(story, 0));
    EXPECT_FALSE(utility->IsDocumentOverset(DB(), 0));
    // 30 times 16 characters makes 480, far more than the three small frames can show.
    std::u16string lots;
    for (int n = 0; n < 30; ++n) lots += u"words and words ";
    ASSERT_EQ(Insert(story, 0, lots), 0);
    // Asked straight after the insertion, without recomposing first: the answer must not come from
    // the composition of the shorter text.
    EXPECT_TRUE(utility->IsStoryOverset(story, 0));
    EXPECT_TRUE(utility->IsDocumentOverset(DB(), 0));
    EXPECT_TRUE(utility->IsDocumentOverset(DB(), 1));
    EXPECT_TRUE(utility->IsStoryOverset(story, 0));
    InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(story));
    EXPECT_TRUE(utility->IsFrameListOverset(list));
    // No frame list means that nothing is overset. It is not an error.
    EXPECT_FALSE(utility->IsFrameListOverset(nullptr));
    // Any frame of the thread will do: the first and the last give the same answer, since the
    // chain is judged as a whole.
    EXPECT_TRUE(utility->IsFrameChainOverset(first, 0));
    EXPECT_TRUE(utility->IsFrameChainOverset(third, 1));
    EXPECT_FALSE(utility->IsStoryOverset(first, 1));  // a frame is no story
    // A story that no frame shows is not what makes a document overset.
    const UIDRef orphan = NewStory(DB());
    ASSERT_EQ(Insert(orphan, 0, u"placed nowhere"), 0);
    // Empties the placed story down to its mark. If the document were still overset, it could only
    // be because of the unplaced one.
    ASSERT_EQ(Delete(story, 0, Total() - 1), 0);
    EXPECT_FALSE(utility->IsDocumentOverset(DB(), 1));

    // The document's composition interface with its damage reset, as the
    // system recomposes a document after a walk.
    ASSERT_EQ(Insert(story, 0, lots), 0);
    InterfacePtr<IComposition> composition(InstantiateAs<IComposition>(doc.Doc()));
    composition->ResetDamage(0);
    // Recomposing with the damage reset must still leave the overset text to be found, even though
    // nothing is marked as changed.
    ASSERT_EQ(composition->Recompose(), 0);
    EXPECT_TRUE(utility->IsDocumentOverset(DB(), 0));
}

TEST_F(FrameCompositionTest, JoiningAStoryThenThreadingItsFrame) {
    const UIDRef other = NewFrame(DB(), PMRect(0, 300, 120, 332));
    const UIDRef target = StoryOfFrame(other);
    ASSERT_EQ(Insert(story, 0, u"source"), 0);
    ASSERT_EQ(Insert(target, 0, u"target"), 0);
    // Gives the first three letters a size of their own, so that the join can be seen to carry
    // formatting along with the text.
    ASSERT_EQ(Apply(target, 0, 3, List({Real(kTextAttrPointSizeBoss, 20)})), 0);
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(DB());

    EXPECT_EQ(Process(Utils()->BuildJoinStoriesCmd(target, story, 1)), kFailure);  // options must be 0
    // A story cannot be joined to itself.
    EXPECT_EQ(Process(Utils()->BuildJoinStoriesCmd(story, story, 0)), kFailure);
    // The first story's text is moved to the end of the second, with a paragraph break between
    // them, and the first is left with just its mark. The names run the other way: target is the
    // one that is emptied.
    ASSERT_EQ(Process(Utils()->BuildJoinStoriesCmd(target, story, 0)), 0);
    EXPECT_EQ(Text(story), u"source\rtarget$");
    EXPECT_EQ(Text(target), u"$");
    // "source" and the break take indices 0 to 6, so index 7 is the "t" that was set at 20.
    EXPECT_DOUBLE_EQ(SizeAt(story, 7), 20);
    EXPECT_EQ(processor->GetUndoStepCount(DB()), steps + 1);
    ASSERT_TRUE(processor->Undo(DB()));
    EXPECT_EQ(Text(story), u"source$");
    EXPECT_EQ(Text(target), u"target$");
    // The join is needed again for the threading below, which starts from the emptied story.
    ASSERT_TRUE(processor->Redo(DB()));

    // Threading the emptied frame after the source adds no text.
    ASSERT_EQ(Process(Utils()->BuildThreadCmd(third, other)), 0);
    // The frame now belongs to the source story. Its former story had just a mark, so neither a
    // character nor a further paragraph break is added.
    EXPECT_EQ(Text(StoryOfFrame(other)), u"source\rtarget$");
    InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(story));
    // The thread's three frames and the one added behind them.
    EXPECT_EQ(list->GetFrameCount(), 4);
}

// A frame taken out of its thread shows an empty story of its own and the
// text flows on through the frames that remain; one undo step puts it back.
TEST_F(FrameCompositionTest, AnUnthreadedFrameShowsAnEmptyStoryOfItsOwn) {
    ASSERT_EQ(Insert(story, 0, u"one two three four five six"), 0);
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(DB());
    ASSERT_EQ(Process(Utils()->BuildUnthreadCmd(second)), 0);
    const UIDRef own = StoryOfFrame(second);
    ASSERT_TRUE(own.ExistsInDB());
    EXPECT_NE(own, story);
    EXPECT_EQ(Text(own), u"$");
    // The story loses none of its text with the frame: what stood there has to flow on or become
    // overset.
    EXPECT_EQ(Text(story), u"one two three four five six$");
    InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(story));
    ASSERT_EQ(list->GetFrameCount(), 2);
    // The third frame moves up to entry 1, so an index into the list must not be kept across this
    // command.
    EXPECT_EQ(list->GetNthFrameUID(1), TextItem(third).GetUID());
    EXPECT_EQ(processor->GetUndoStepCount(DB()), steps + 1);
    // A frame alone in its story, and what is no text frame, stay as they are.
    EXPECT_EQ(Process(Utils()->BuildUnthreadCmd(second)), kFailure);
    // The document's root stands for any item that is no text frame.
    EXPECT_EQ(Process(Utils()->BuildUnthreadCmd(UIDRef(DB(), DB()->GetRootUID()))), kFailure);
    ASSERT_TRUE(processor->Undo(DB()));
    EXPECT_EQ(StoryOfFrame(second), story);
    // The list object obtained before the undo is asked again: it has to report the story's
    // present frames, not those it had when it was queried.
    EXPECT_EQ(list->GetFrameCount(), 3);
}

TEST_F(FrameCompositionTest, ComposedLinesAreTheWaxInTheFramesInnerCoordinates) {
    ASSERT_EQ(Insert(story, 0, u"Hello wide world of words\nand a forced line"), 0);
    ASSERT_EQ(Recompose(), 0);
    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
    ASSERT_TRUE(lines);
    const auto wax = ComposeStory(DB(), story.GetUID(), false);
    ASSERT_NE(wax, nullptr);
    // Lines are matched by number from here on, so both sides must have the same count.
    ASSERT_EQ(lines->GetLineCount(), static_cast<int32_t>(wax->Lines().size()));
    ASSERT_GE(lines->GetLineCount(), 3);

    // The second frame's lines stand at its top-left corner.
    int32_t inSecond = -1;
    for (int32_t n = 0; n < lines->GetLineCount() && inSecond < 0; ++n) {
        if (wax->Lines()[std::size_t(n)].frame == 1) inSecond = n;
    }
    // The text has to reach the second frame, or there would be no line to compare.
    ASSERT_GE(inSecond, 0);
    IComposedLines::LineInfo line;
    ASSERT_TRUE(lines->GetLine(inSecond, &line));
    const PMRect secondBox = layout::PathBox(DB(), second.GetUID());
    // The composition measures from the frame's own corner, so the box's left and top edges are
    // added to get the coordinates that GetLine reports.
    EXPECT_NEAR(line.x, wax->Lines()[std::size_t(inSecond)].x + secondBox.Left(), 1e-9);
    EXPECT_NEAR(line.y, wax->Lines()[std::size_t(inSecond)].y + secondBox.Top(), 1e-9);
    EXPECT_EQ(line.frame, 1);

    // Glyph boxes plus the line origin make the range's bounds.
    const int32_t start = 6, end = 10;  // "wide"
    const int32_t l = lines->FindLine(start);
    // "wide" lies at indices 6 to 9, after "Hello ", and still stands on the first line.
    ASSERT_EQ(l, 0);
    ASSERT_TRUE(lines->GetLine(l, &line));
    // Starts inside out, so that the first box replaces all four edges and the following ones can
    // only widen it.
    PMRect united(1e6, 1e6, -1e6, -1e6);
    for (int32_t r = 0; r < line.runCount; ++r) {
        IComposedLines::RunInfo run;
        ASSERT_TRUE(lines->GetRun(l, r, &run));
        // Keeps the part of the run that lies in the word. A run over indices 0 to 12 would give 6
        // to 10, and a run outside the word gives nothing and is skipped.
        const int32_t from = std::max(start, run.textStart), to = std::min(end, run.textStart + run.textLength);
        if (to <= from) continue;
        std::vector<PMRect> boxes;
        EXPECT_GT(lines->GetGlyphBoxes(l, r, from, to - from, &boxes), 0);
        for (const PMRect& box : boxes) {
            // Glyph boxes are measured from the line's origin, so line.x and line.y are added
            // before they are united.
            united = PMRect(std::min(united.Left(), box.Left() + line.x), std::min(united.Top(), box.Top() + line.y),
                            std::max(united.Right(), box.Right() + line.x),
                            std::max(united.Bottom(), box.Bottom() + line.y));
        }
    }
    PMRect bounds;
    // The end index is not part of the range. The result is 0 when something was measured and 1
    // when nothing was.
    ASSERT_EQ(lines->GetTextRangeBounds(start, end, &bounds), 0);
    EXPECT_NEAR(bounds.Left(), united.Left(), 1e-6);
    EXPECT_NEAR(bounds.Top(), united.Top(), 1e-6);
    EXPECT_NEAR(bounds.Right(), united.Right(), 1e-6);
    EXPECT_NEAR(bounds.Bottom(), united.Bottom(), 1e-6);
    // Nothing measured: inverted as the callers expect.
    EXPECT_EQ(lines->GetTextRangeBounds(Total() + 5, Total() + 9, &bounds), 1);
    EXPECT_EQ(bounds, PMRect(1e6, 1e6, -1e6, -1e6));

    // The line range runs up to and including its break; the forced break
    // ends the first paragraph's second line.
    int32_t lineStart = -1, lineLength = -1;
    ASSERT_TRUE(lines->FindLineRange(0, &lineStart, &lineLength));
    EXPECT_EQ(lineStart, 0);
    // The blank at which the line was broken counts as its last character, so lineLength reaches
    // one past it.
    EXPECT_EQ(Model(story)->GetChar(lineLength - 1), u' ');
    EXPECT_FALSE(lines->FindLineRange(Total() + 1, &lineStart, &lineLength));
    std::vector<char16_t> lasts;
    // The text has a single forced break, and the last entry has to be that one. The line after
    // the break is therefore not in the list.
    const int32_t count = lines->GetLastCharactersOfLines(0, &lasts);
    EXPECT_EQ(count, static_cast<int32_t>(lasts.size()));
    ASSERT_FALSE(lasts.empty());
    EXPECT_EQ(lasts.front(), u' ');
    EXPECT_EQ(lasts.back(), u'\n');
    // The first three letters share a line, while the whole text takes several.
    EXPECT_FALSE(lines->TextWraps(0, 3));
    EXPECT_TRUE(lines->TextWraps(0, Total()));
}

}  // namespace

namespace {

// A frame that leaves the thread takes its place in the kept composition
// with it: what is asked without recomposing is never answered by frame
// index for frames that are no longer those composed.
struct KeptLine {
    int32_t start, length, frame;
    // Lets two whole lists of lines be compared at once.
    friend bool operator==(const KeptLine&, const KeptLine&) = default;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test besides the one the fixture already has.
class FrameLeavesTheThreadTest : public FrameCompositionTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameLeavesTheThreadTest, TheKeptLinesAreNotAnsweredForTheFramesThatRemain) {
    std::u16string lots;
    for (int i = 0; i < 12; ++i) lots += u"word more ";
    ASSERT_EQ(Insert(story, 0, lots), 0);
    ASSERT_EQ(Recompose(), 0);
    // 120 characters must fit into three frames but not into two. The test rests on this: with two
    // frames left the text has to overset, which the last check looks for.
    ASSERT_FALSE(Utils()->IsStoryOverset(story, 0));
    const UIDRef leaving = GetParam() == 0 ? first : second;
    // The general delete command is used and not the text utility, so the thread has to be put
    // right without the utility's help.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    del->SetItemList(UIDList(leaving));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    ASSERT_EQ(frames->GetFrameCount(), 2);

    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
    auto answered = [&] {
        std::vector<KeptLine> out;
        IComposedLines::LineInfo info;
        for (int32_t n = 0; n < lines->GetLineCount(); ++n) {
            // A line that cannot be answered is left out, so a shorter list is possible and shows
            // up in the comparison below.
            if (lines->GetLine(n, &info)) out.push_back({info.textStart, info.textLength, info.frame});
        }
        return out;
    };
    // Asked before the test composes anything itself, since this is where lines kept from the
    // three frames could still come back.
    const std::vector<KeptLine> asked = answered();
    const std::pair<int32_t, int32_t> thirdSpan = Span(third);
    // Two frames remain, so an index of 2 would point past the end of the list.
    for (const KeptLine& line : asked) EXPECT_LT(line.frame, 2) << line.start;
    // Composes the story for the two remaining frames. If the answers before and after are equal,
    // the earlier ones were not left over from the old thread.
    ASSERT_NE(ComposeStory(DB(), story.GetUID(), true), nullptr);
    EXPECT_EQ(asked, answered());
    EXPECT_EQ(thirdSpan, Span(third));
    EXPECT_TRUE(Utils()->IsStoryOverset(story, 0));
}

INSTANTIATE_TEST_SUITE_P(FirstOrSecond, FrameLeavesTheThreadTest, ::testing::Values(0, 1));

TEST_F(FrameCompositionTest, DamagedOptionsAreRefusedOrBroughtIntoRange) {
    host::Database* db = host::Database::From(DB());
    ASSERT_TRUE(db);
    const UID item = TextItem(first).GetUID();
    // Swaps the stored bytes of the options record and restores the item, as if a file had held
    // them. False means that the restore refused the data.
    auto replace = [&](const std::vector<uint8_t>& data) {
        host::ObjectState state = db->Capture(item);
        for (host::StoredRecord& record : state.records) {
            if (record.iid == IID_ITEXTFRAMEOPTIONS) record.data = data;
        }
        std::string error;
        return db->Restore(item, state, &error);
    };
    std::vector<uint8_t> good;
    for (const host::StoredRecord& record : db->Capture(item).records) {
        if (record.iid == IID_ITEXTFRAMEOPTIONS) good = record.data;
    }
    // version, columns, gutter, four insets, vertical justification, auto-sizing
    ASSERT_EQ(good.size(), 2u + 4 + 5 * 8 + 4 + 4);

    std::vector<uint8_t> notANumber = good;
    // The record is 54 bytes long. Two for the version and four for the columns put the gutter at
    // bytes 6 to 13, and eight bytes of 0xFF are a NaN.
    std::fill(notANumber.begin() + 6, notANumber.begin() + 14, uint8_t{0xFF});  // the gutter
    EXPECT_FALSE(replace(notANumber));
    // Two of the four auto-sizing bytes are missing, so the record ends in the middle of a value.
    EXPECT_FALSE(replace(std::vector<uint8_t>(good.begin(), good.end() - 2)));  // cut short

    std::vector<uint8_t> outOfRange = good;
    // Stored with the highest byte first: 0x03E8 is 1000. It goes to offset 2, right behind the
    // version.
    const uint8_t columns[] = {0, 0, 0x03, 0xE8};  // 1000
    std::copy(std::begin(columns), std::end(columns), outOfRange.begin() + 2);
    // The last four bytes are the auto-sizing, so the fifth from the end is the lowest byte of the
    // vertical justification.
    outOfRange[outOfRange.size() - 5] = 9;  // no such justification
    outOfRange.back() = 9;                   // no such auto-sizing
    // Whole numbers out of range are accepted and corrected when read, unlike a NaN or a short
    // record, so that such a frame can still be opened.
    ASSERT_TRUE(replace(outOfRange));
    const Options read = OptionsOf(first)->GetOptions();
    EXPECT_EQ(read.columns, ITextFrameOptions::kMaxColumns);
    EXPECT_EQ(read.verticalJustification, ITextFrameOptions::kBottom);
    EXPECT_EQ(read.autoSizing, ITextFrameOptions::kAutoSizeHeight);
    // The corrected options must also be good enough to compose with.
    EXPECT_TRUE(ComposeStory(DB(), story.GetUID(), true));

    // A frame of a document written before auto-sizing existed reads as fixed.
    std::vector<uint8_t> older(good.begin(), good.end() - 4);
    // Marks the record as version 1, which ends before the four auto-sizing bytes. The last byte
    // is now the lowest one of the vertical justification.
    older[1] = 1;
    older.back() = 1;  // centred
    ASSERT_TRUE(replace(older));
    EXPECT_EQ(OptionsOf(first)->GetOptions().verticalJustification, ITextFrameOptions::kCenter);
    EXPECT_EQ(OptionsOf(first)->GetOptions().autoSizing, ITextFrameOptions::kAutoSizeOff);
    std::vector<uint8_t> newer = good;
    newer[1] = 3;
    // The bytes are otherwise good, but a version that is not known is refused and not read as if
    // it had the present layout.
    EXPECT_FALSE(replace(newer));
}

}  // namespace
