// Stories in the layout description: paragraph and character styles,
// paragraphs and runs with local overrides, anchors and threads open as the
// same runs and styles, and write back as the same description; bad text
// is refused with its place named. Tables (rows, columns, merged cells and
// cell text) likewise, and damaged tables are refused.
#include "TextTestSupport.h"

#include <fstream>
#include <iterator>

#include "ILayoutDescription.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IStoryThreadDict.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "IStoryFrameList.h"
#include "IStringData.h"
#include "IStyleInfo.h"
#include "IUIDData.h"
#include "IFontFamilyList.h"
#include "IDocument.h"
#include "ISwatch.h"
#include "ISwatchUtils.h"
#include "StoryComposition.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Reads a fixture whole. Binary mode keeps the bytes as they are on disk, because callers compare
// them with what the writer returns. A file that cannot be opened gives an empty string and no
// error, which is why callers assert that the result is not empty.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/host/text/tests/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

InterfacePtr<ILayoutDescription> Descriptions() { return Session<ILayoutDescription>(); }

// Uses EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not
// compile in a function that answers a string. A failed write is reported here and the caller goes
// on with whatever text was filled in.
std::string Write(const UIDRef& doc) {
    std::string json;
    EXPECT_EQ(Descriptions()->WriteDescriptionText(doc, &json), 0);
    return json;
}

// The tests compare style names, because a style gets its UID when the description is opened.
// `paragraph` picks the paragraph or the character strand; a UID without style info gives an empty
// name.
std::string StyleNameAt(const UIDRef& story, int32_t index, bool paragraph) {
    InterfacePtr<IStyleInfo> info(InstantiateAs<IStyleInfo>(
        UIDRef(story.GetDataBase(), Strand(story, paragraph)->GetStyleAt(index, nullptr))));
    return info ? info->GetName().GetUTF8String() : std::string();
}

// The value that counts at `index`, be it a run's override or a style's setting. It is queried
// under Data's default interface ID, so the cast agrees with the interface returned; `cls` and
// Data must fit each other.
template <class Data>
InterfacePtr<Data> InEffect(const UIDRef& story, int32_t index, ClassID cls) {
    return InterfacePtr<Data>(static_cast<Data*>(
        Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, index, cls, Data::kDefaultIID)));
}

TEST(TextDescription, AStyledStoryOpensWithItsRunsAndStylesAndWritesBackTheSame) {
    TestHost host(NoPlugIns());
    const std::string fixture = Fixture("styled-story.json");
    ASSERT_FALSE(fixture.empty());
    DocumentFixture doc(DocumentFixture::Description{fixture});
    const UIDRef frame = doc.Item(0);
    const UIDRef story = StoryOfFrame(frame);
    ASSERT_TRUE(story.ExistsInDB());

    // Indexes used below: the heading with its return is [0, 12), the second paragraph [12, 51),
    // with "9.99" at [21, 25), a line break at 30 and the anchor at 49. Then come an empty
    // paragraph at 51 and the story's last character at 52.
    EXPECT_EQ(Text(story), u"Summer sale\rNow only 9.99 each\nwhile stock lasts \uFFFC\r\r$");
    // Paragraph styles and overrides.
    EXPECT_EQ(StyleNameAt(story, 0, true), "Heading");
    EXPECT_EQ(StyleNameAt(story, 20, true), "Body");
    EXPECT_EQ(StyleNameAt(story, 51, true), "Body");
    EXPECT_EQ(StyleNameAt(story, 52, true), "[No paragraph style]");
    // Paragraph runs follow the returns: 11 characters and a return make 12, and the next
    // paragraph, from 12 to 50, makes 39. The line break at 30 ends no paragraph, so it splits
    // nothing.
    EXPECT_EQ(RunLengths(story, true), (std::vector<int32_t>{12, 39, 1, 1}));
    EXPECT_EQ(InEffect<IIntData>(story, 0, kTextAttrAlignmentBoss)->Get(), 1);
    EXPECT_EQ(InEffect<IIntData>(story, 30, kTextAttrAlignmentBoss)->Get(), 4);
    EXPECT_EQ(SizeAt(story, 0), 18);  // the heading's own
    EXPECT_EQ(InEffect<IRealNumberData>(story, 0, kTextAttrLeadingBoss)->Get(), -1);
    EXPECT_EQ(InEffect<IRealNumberData>(story, 12, kTextAttrLeadingBoss)->Get(), 12);  // Body's
    // Character runs: the style, its base and the overrides.
    EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{21, 4, 26, 1, 1}));  // equal runs merge across paragraphs
    // The first run is the heading's 12 characters and the 9 of "Now only ", 21 together, so index
    // 22 falls in the second run, [21, 25). The third takes the 26 characters from there through
    // the return at 50.
    EXPECT_EQ(StyleNameAt(story, 22, false), "Price");
    EXPECT_EQ(SizeAt(story, 22), 14);
    EXPECT_EQ(SizeAt(story, 13), 10);
    EXPECT_EQ(InEffect<IStringData>(story, 22, kTextAttrFontStyleBoss)->GetString().GetUTF8String(), "Bold");
    EXPECT_TRUE(InEffect<IBoolData>(story, 22, kTextAttrUnderlineBoss)->Get());
    EXPECT_EQ(InEffect<IRealNumberData>(story, 30, kTextAttrTrackingBoss)->Get(), -10);
    EXPECT_TRUE(InEffect<IBoolData>(story, 52, kTextAttrSuperscriptBoss)->Get());
    // The attribute holds the UID of a font family and not its name, so the name is looked up in
    // the family list of the document's workspace.
    InterfacePtr<IUIDData> font = InEffect<IUIDData>(story, 13, kTextAttrFontFamilyBoss);
    ASSERT_TRUE(font);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IFontFamilyList> fonts(InstantiateAs<IFontFamilyList>(document->GetDocWorkSpace()));
    EXPECT_EQ(fonts->GetFamilyName(font->GetUID()).GetUTF8String(), "Nimbus Sans");
    // The anchored item stands on the strand; the second frame continues the thread.
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    EXPECT_TRUE(owned->GetOwnedUID(49).IsValid());
    EXPECT_EQ(StoryOfFrame(doc.Item(1)), story);
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    EXPECT_EQ(frames->GetFrameCount(), 2);

    const std::string written = Write(doc.Doc());
    // Compared byte for byte, so the fixture has to be kept in the form the writer produces, down
    // to key order, spacing and number format. Equal JSON that is laid out differently fails here.
    EXPECT_EQ(written, fixture);
    // And what was written reads back as the same.
    DocumentFixture again(DocumentFixture::Description{written});
    // A difference from the fixture does not stop the test, so this second round still tells
    // whether the writer agrees with itself.
    EXPECT_EQ(Write(again.Doc()), written);
    EXPECT_EQ(RunLengths(StoryOfFrame(again.Item(0))), RunLengths(story));
}

TEST(TextDescription, BadTextIsRefusedWithItsPlaceNamed) {
    TestHost host(NoPlugIns());
    const std::string head = R"({"format": "corvane-layout", "version": 1, )";
    // `extra` goes in after `bounds` with its own comma. An empty one must bring no comma, or the
    // JSON itself would be malformed and hide the fault under test. The closing marks end the
    // item, its list, the spread, its list and the document that `head` opened.
    auto frame = [](const std::string& extra) {
        return R"("spreads": [{"pages": [{"size": [612, 792]}], "items": [{"id": "f", "type": "frame", "content": "text", "bounds": [0, 0, 100, 100])" +
               (extra.empty() ? "" : ", " + extra) + "}]}]}";
    };
    struct Case {
        const char* what;
        std::string json;
        const char* message;
    };
    // In these raw literals \r stays a backslash and a letter, a JSON escape, so the return first
    // exists in the string the reader decodes. Style lists belong to the document and not to the
    // frame, so they are joined in front of frame("").
    const Case cases[] = {
        {"an unknown style", frame(R"("text": {"paragraphs": [{"style": "Nope"}]})"),
         "spreads[0].items[0].text.paragraphs[0].style: no paragraph style is named \"Nope\""},
        {"a paragraph end in a run", frame(R"("text": {"paragraphs": [{"runs": [{"text": "a\rb"}]}]})"),
         "spreads[0].items[0].text.paragraphs[0].runs[0].text: holds a paragraph end"},
        {"a paragraph attribute on a run", frame(R"("text": {"paragraphs": [{"runs": [{"text": "a", "alignment": "left"}]}]})"),
         "spreads[0].items[0].text.paragraphs[0].runs[0].alignment: is no key here"},
        {"no such alignment", frame(R"("text": {"paragraphs": [{"alignment": "middle"}]})"),
         "spreads[0].items[0].text.paragraphs[0].alignment: \"middle\" is no alignment"},
        {"a size out of range", frame(R"("text": {"paragraphs": [{"runs": [{"text": "a", "pointSize": 0}]}]})"),
         "spreads[0].items[0].text.paragraphs[0].runs[0].pointSize: must be a number from 0.1 to 1296"},
        {"no such swatch", frame(R"("text": {"paragraphs": [{"runs": [{"text": "a", "fill": "Plum"}]}]})"),
         "spreads[0].items[0].text.paragraphs[0].runs[0].fill: no swatch is named \"Plum\""},
        {"an anchor without its character",
         frame(R"("text": {"paragraphs": [{"runs": [{"text": "abc"}]}]}, "anchored": [{"index": 1, "item": {"type": "frame", "bounds": [0, 0, 5, 5]}}])"),
         "has no anchor character (U+FFFC) there"},
        {"a thread from nowhere", frame(R"("threadFrom": "g")"), "spreads[0].items[0].threadFrom: no item has the id \"g\""},
        {"a thread into itself", frame(R"("threadFrom": "f")"), "spreads[0].items[0].threadFrom: the frames cannot be threaded"},
        {"a style based on a later one",
         R"("paragraphStyles": [{"name": "A", "basedOn": "B"}, {"name": "B"}], )" + frame(""),
         "paragraphStyles[0].basedOn: no paragraph style is named \"B\""},
        {"a style twice", R"("characterStyles": [{"name": "A"}, {"name": "A"}], )" + frame(""),
         "characterStyles[1].name: \"A\" is taken"},
        {"a paragraph attribute in a character style", R"("characterStyles": [{"name": "A", "alignment": "left"}], )" + frame(""),
         "characterStyles[0].alignment: is no key here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDRef doc;
        EXPECT_NE(Descriptions()->OpenDescriptionText(head + c.json, &doc), 0);
        EXPECT_TRUE(doc.IsNil());
        const std::string message = Descriptions()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Clears the error left by this refusal, so that the next case starts without it.
        ClearGlobalErrorCode();
    }
}

// ---- Tables ------------------------------------------------------------------

// The cell's text and its start in the story.
std::pair<std::u16string, int32_t> Cell(const UIDRef& table, int32_t row, int32_t column) {
    // Both interfaces belong to the table item: the model turns row and column into a grid ID, and
    // the dictionary finds the stretch of story text kept under that ID.
    InterfacePtr<IStoryThreadDict> dict(InstantiateAs<IStoryThreadDict>(table));
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    ITextModel* text = nullptr;
    int32_t start = -1;
    int32_t span = 0;
    // "?" with -1 marks a failed lookup. An empty cell gives u"" with a real start, so the two can
    // be told apart.
    if (!dict || !model || !dict->GetThread(model->GetGridID(row, column), &text, &start, &span)) return {u"?", -1};
    InterfacePtr<ITextModel> held(text);
    WideString out;
    // The span counts the character that ends the cell, so one less is copied. An empty cell has a
    // span of 1 and copies nothing.
    held->CopyRange(start, span - 1, &out);
    return {out.UTF16(), start};
}

TEST(TableDescription, ATableOpensWithItsCellsAndWritesBackTheSame) {
    TestHost host(NoPlugIns());
    const std::string fixture = Fixture("table-story.json");
    ASSERT_FALSE(fixture.empty());
    DocumentFixture doc(DocumentFixture::Description{fixture});
    const UIDRef story = StoryOfFrame(doc.Item(0));
    ASSERT_TRUE(story.ExistsInDB());
    const UIDRef table = Session<ITableUtils>()->GetTableAt(story, 7);
    ASSERT_TRUE(table.ExistsInDB());
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    EXPECT_EQ(model->GetRows().count, 3);
    EXPECT_EQ(model->GetColumnCount(), 3);
    // Of the 9 grid positions 4 belong to one merged cell, so 9 - 4 + 1 leaves 6 cells.
    EXPECT_EQ(model->GetCellCount(), 6);
    // Position (1, 2) is covered by the merged cell, so the answer is the whole area: rows 0 and
    // 1, columns 1 and 2. The end row 2 and end column 3 are not included.
    EXPECT_EQ(model->GetCellArea(1, 2), GridArea(0, 1, 2, 3));
    EXPECT_EQ(model->GetRowHeight(1), 24);
    EXPECT_EQ(model->GetColumnWidth(2), 72);
    EXPECT_EQ(Cell(table, 0, 0).first, u"Item");
    // (1, 1) is inside the merged area but is not its first position, and still leads to the
    // merged cell's text.
    EXPECT_EQ(Cell(table, 1, 1).first, u"Big deal\rsecond");
    EXPECT_EQ(Cell(table, 2, 2).first, u"9.99");
    EXPECT_EQ(Cell(table, 1, 0).first, u"");
    // The cell text keeps its formatting.
    const int32_t big = Cell(table, 0, 1).second;
    EXPECT_EQ(SizeAt(story, big + 4), 14);
    EXPECT_EQ(SizeAt(story, big), 12);
    InterfacePtr<IIntData> alignment(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, big, kTextAttrAlignmentBoss, IID_IINTDATA)));
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->Get(), 1);
    // 18 is 7 characters before the anchor, the anchor, 5 for " here", a return, 3 for "end" and a
    // return. The cell text is left to the Cell checks above.
    EXPECT_EQ(Text(story).substr(0, 18), u"Prices \uFFFC here\rend\r");

    const std::string written = Write(doc.Doc());
    EXPECT_EQ(written, fixture);
    DocumentFixture again(DocumentFixture::Description{written});
    EXPECT_EQ(Write(again.Doc()), written);
}

TEST(TableDescription, DamagedTablesAreRefusedWithTheirPlaceNamed) {
    TestHost host(NoPlugIns());
    // The paragraph has anchor characters at 1 and 3, so `at` 0 or 40 misses both, and there is
    // room for two tables. `table` goes into the list unchanged, so it may hold several objects
    // with commas between them.
    auto frame = [](const std::string& table) {
        return R"({"format": "corvane-layout", "version": 1, "spreads": [{"pages": [{"size": [612, 792]}], "items": [)"
               R"({"id": "f", "type": "frame", "content": "text", "bounds": [0, 0, 100, 100], "text": )"
               R"({"paragraphs": [{"runs": [{"text": "a\uFFFCb\uFFFC"}]}], "tables": [)" +
               table + "]}}]}]}";
    };
    const std::string at = "spreads[0].items[0].text.tables[0]";
    struct Case {
        const char* what;
        std::string table;
        std::string message;
    };
    // The limits, worked out: with 2 rows the last row is 1, so row 2 is outside; a cell at row 1
    // that spans 2 rows would end at 3; a 2 by 2 cell at (0, 0) covers (1, 1); 10000 by 1000 asks
    // for ten million cells. Cell (0, 1) belongs before (1, 0), since order goes by row and then
    // by column.
    const Case cases[] = {
        {"no anchor character there", R"({"at": 0, "rows": 1, "columns": 1})", at + ".at: is no anchor character"},
        {"past the main text", R"({"at": 40, "rows": 1, "columns": 1})", at + ".at: is no anchor character"},
        {"no rows", R"({"at": 1, "rows": 0, "columns": 1})", at + ".rows: must be"},
        {"no size given", R"({"at": 1, "columns": 1})", at + ": needs"},
        {"too many cells", R"({"at": 1, "rows": 10000, "columns": 1000})", at + ": has too many cells"},
        {"a cell outside the grid", R"({"at": 1, "rows": 2, "columns": 2, "cells": [{"row": 2, "column": 0}]})",
         at + ".cells[0].row: must be"},
        {"a span past the grid", R"({"at": 1, "rows": 2, "columns": 2, "cells": [{"row": 1, "column": 0, "rows": 2}]})",
         at + ".cells[0]: reaches past the table"},
        {"overlapping spans",
         R"({"at": 1, "rows": 3, "columns": 3, "cells": [{"row": 0, "column": 0, "rows": 2, "columns": 2}, {"row": 1, "column": 1}]})",
         at + ".cells[1]: overlaps another cell"},
        {"cells out of order", R"({"at": 1, "rows": 2, "columns": 2, "cells": [{"row": 1, "column": 0}, {"row": 0, "column": 1}]})",
         at + ".cells[1]: cells must come in table order"},
        {"heights of the wrong count", R"({"at": 1, "rows": 2, "columns": 1, "rowHeights": [10]})",
         at + ".rowHeights: must be a list of 2 sizes"},
        {"a width of 0", R"({"at": 1, "rows": 1, "columns": 1, "columnWidths": [0]})", at + ".columnWidths[0]: must be a size"},
        {"tables out of order", R"({"at": 3, "rows": 1, "columns": 1}, {"at": 1, "rows": 1, "columns": 1})",
         "tables[1].at: tables must come in text order"},
        {"a cell text with a paragraph end in a run",
         R"({"at": 1, "rows": 1, "columns": 1, "cells": [{"row": 0, "column": 0, "paragraphs": [{"runs": [{"text": "x\ry"}]}]}]})",
         at + ".cells[0].paragraphs[0].runs[0].text: holds a paragraph end"},
        {"an unknown key", R"({"at": 1, "rows": 1, "columns": 1, "border": 1})", at + ".border: is no key here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDRef doc;
        EXPECT_NE(Descriptions()->OpenDescriptionText(frame(c.table), &doc), 0);
        EXPECT_TRUE(doc.IsNil());
        const std::string message = Descriptions()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        ClearGlobalErrorCode();
    }
    // Two good tables open.
    UIDRef doc;
    // The same wrapper with nothing wrong in it shows that the refusals above come from the tables
    // and not from the text around them.
    ASSERT_EQ(Descriptions()->OpenDescriptionText(
                  frame(R"({"at": 1, "rows": 1, "columns": 2}, {"at": 3, "rows": 2, "columns": 1})"), &doc),
              0);
    UIDList tables(doc.GetDataBase());
    EXPECT_EQ(Session<ITableUtils>()->GetStoryTables(StoryOf(doc), &tables), 2);
}

}  // namespace

namespace {

// A run takes in its start and not its end, so index 6 belongs to a run [6, 12) and not to [0, 6).
// Answers nullptr when no composed run covers the index. The pointer leads into `wax` and is good
// while that composition lives.
const host::ComposedRun* RunAt(const host::Composition& wax, int32_t index) {
    for (const host::ComposedLine& line : wax.Lines()) {
        for (const host::ComposedRun& run : line.runs) {
            if (index >= run.textStart && index < run.textStart + run.textLength) return &run;
        }
    }
    return nullptr;
}

// A price set in cents: superscript, underlined, in capitals, in an RGB
// swatch at half its tint; beside it subscript struck through with a spot
// stroke, and small caps. Each attribute reaches the composed runs, and the
// swatches of every kind come back from the description as they went in.
TEST(TextDescription, EveryTextAttributeIsSetOnTheComposedRunsAndEverySwatchKindRoundTrips) {
    TestHost host(NoPlugIns());
    const std::string fixture = Fixture("coloured-story.json");
    ASSERT_FALSE(fixture.empty());
    DocumentFixture doc(DocumentFixture::Description{fixture});
    const UIDRef story = StoryOfFrame(doc.Item(0));
    ASSERT_TRUE(story.ExistsInDB());
    IDataBase* db = doc.DB();
    InterfacePtr<ISwatchUtils> swatches = Session<ISwatchUtils>();
    const UID orange = swatches->FindSwatch(db, PMString(u"Screen Orange"));
    const UID gold = swatches->FindSwatch(db, PMString(u"Gold"));
    const UID rose = swatches->FindSwatch(db, PMString(u"Rose"));
    InterfacePtr<ISwatch> rgb(InstantiateAs<ISwatch>(UIDRef(db, orange)));
    InterfacePtr<ISwatch> spot(InstantiateAs<ISwatch>(UIDRef(db, gold)));
    ASSERT_TRUE(rgb && spot);
    PMReal r, g, b, c, m, y, k;
    rgb->GetRGB(&r, &g, &b);
    EXPECT_EQ(rgb->GetKind(), ISwatch::kRGB);
    EXPECT_EQ(std::vector<PMReal>({r, g, b}), std::vector<PMReal>({255, 128, 0}));
    spot->GetCMYK(&c, &m, &y, &k);
    EXPECT_EQ(spot->GetKind(), ISwatch::kSpot);
    EXPECT_EQ(std::vector<PMReal>({c, m, y, k}), std::vector<PMReal>({0, 20, 80, 10}));
    EXPECT_EQ(spot->GetTint(), 80);

    const auto wax = host::ComposeStory(db, story.GetUID(), false);
    ASSERT_NE(wax, nullptr);
    // "Only 9" [0, 6), "ninety" [6, 12) at 24 pt, " low" [12, 16), " Small" [16, 22).
    const host::ComposedRun* plain = RunAt(*wax, 0);
    const host::ComposedRun* cents = RunAt(*wax, 6);
    const host::ComposedRun* low = RunAt(*wax, 13);
    ASSERT_TRUE(plain && cents && low);
    EXPECT_EQ(cents->position, host::BaselinePosition::kSuperscript);
    // The composed run carries the reduced size, while the shift is still reckoned from the full
    // 24 points.
    EXPECT_NEAR(cents->pointSize, 24 * host::kPositionSize, 1e-9);
    EXPECT_NEAR(cents->baselineShift, 24 * host::kSuperscriptShift, 1e-9);
    // y grows down the page, so the raised run has the smaller y and the difference is plain minus
    // cents. For the subscript run further down the signs turn round.
    EXPECT_NEAR(plain->y - cents->y, 24 * host::kSuperscriptShift, 1e-9);
    EXPECT_TRUE(cents->underline);
    EXPECT_GT(cents->underlineOffset, 0);  // below the baseline
    EXPECT_GT(cents->underlineThickness, 0);
    EXPECT_EQ(cents->capitalization, host::Capitalization::kAllCaps);
    EXPECT_EQ(cents->fill, orange.Get());
    // The tint travels beside the swatch: `fill` is still the UID of the swatch itself, and the
    // plain run reads 100.
    EXPECT_EQ(cents->fillTint, 50);
    EXPECT_FALSE(plain->underline);
    EXPECT_EQ(plain->position, host::BaselinePosition::kNormal);
    EXPECT_EQ(plain->fillTint, 100);
    // Capitals are other glyphs than the lowercase letters.
    const host::ComposedRun* small = RunAt(*wax, 17);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->capitalization, host::Capitalization::kSmallCaps);
    EXPECT_EQ(small->fill, rose.Get());
    // The capital S keeps the full size and the letters after it shrink, so small caps split "
    // Small" into two composed runs, with the break between 17 and 18.
    const host::ComposedRun* smallLower = RunAt(*wax, 18);  // "mall" as small capitals
    ASSERT_TRUE(smallLower);
    EXPECT_NEAR(smallLower->pointSize, small->pointSize * host::kSmallCapsSize, 1e-9);
    // Capitals, not the lowercase letters typed: the "n" of "ninety" and
    // the "l" of "mall" are not the glyphs of "Only"'s "n" and "l".
    ASSERT_GE(plain->glyphs.size(), 3u);
    // With one glyph to a letter, [1] and [2] of "Only" are its "n" and "l", and [2] of "mall" is
    // an "l". Both runs need 3 glyphs for these reads.
    ASSERT_GE(smallLower->glyphs.size(), 3u);
    EXPECT_NE(cents->glyphs.front().glyph, plain->glyphs[1].glyph);
    EXPECT_NE(smallLower->glyphs[2].glyph, plain->glyphs[2].glyph);
    EXPECT_EQ(low->position, host::BaselinePosition::kSubscript);
    EXPECT_LT(low->baselineShift, 0);
    EXPECT_GT(low->y, plain->y);
    EXPECT_TRUE(low->strikethrough);
    EXPECT_LT(low->strikethroughOffset, 0);  // above the baseline
    EXPECT_GT(low->strikethroughThickness, 0);
    EXPECT_EQ(low->stroke, gold.Get());

    // The description writes it back as it was read, swatches and all.
    const std::string written = Write(doc.Doc());
    EXPECT_EQ(written, fixture);
    DocumentFixture again(DocumentFixture::Description{written});
    EXPECT_EQ(Write(again.Doc()), written);
}

}  // namespace
