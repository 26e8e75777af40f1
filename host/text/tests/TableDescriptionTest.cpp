// Tables in the layout description: rows, columns, merged cells and cell
// text with its formatting open as the table model and its cell threads,
// write back canonically, and damaged tables are refused with their place
// named.
#include "TextTestSupport.h"

#include <fstream>
#include <iterator>

#include "ILayoutDescription.h"
#include "IStoryThreadDict.h"
#include "ITableModel.h"
#include "ITableUtils.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Reads in binary so the bytes arrive as stored; the round trip compares them with the written
// text. A file that can't be opened gives an empty string, which the caller must check for, as the
// first test does with its ASSERT_FALSE.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/host/text/tests/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

InterfacePtr<ILayoutDescription> Descriptions() { return Session<ILayoutDescription>(); }

// A failed write is recorded as a test failure, but the helper still returns whatever the string
// holds, so a comparison after it may fail as well.
std::string Write(const UIDRef& doc) {
    std::string json;
    EXPECT_EQ(Descriptions()->WriteDescriptionText(doc, &json), 0);
    return json;
}

// The cell's text and its start in the story.
std::pair<std::u16string, int32_t> Cell(const UIDRef& table, int32_t row, int32_t column) {
    InterfacePtr<IStoryThreadDict> dict(InstantiateAs<IStoryThreadDict>(table));
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    ITextModel* text = nullptr;
    int32_t start = -1;
    int32_t span = 0;
    // A missing interface or thread gives "?" at -1. An empty cell gives "" with a real start, so
    // the two can be told apart.
    if (!dict || !model || !dict->GetThread(model->GetGridID(row, column), &text, &start, &span)) return {u"?", -1};
    InterfacePtr<ITextModel> held(text);
    WideString out;
    // The thread's span counts the cell's end mark; span - 1 leaves it out, and an empty cell with
    // span 1 copies nothing.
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
    // "Prices " takes indexes 0 to 6, so the table's anchor character stands at 7.
    const UIDRef table = Session<ITableUtils>()->GetTableAt(story, 7);
    ASSERT_TRUE(table.ExistsInDB());
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    EXPECT_EQ(model->GetRows().count, 3);
    EXPECT_EQ(model->GetColumnCount(), 3);
    // Nine grid addresses, four of them joined into one cell: 9 - 4 + 1 = 6.
    EXPECT_EQ(model->GetCellCount(), 6);
    // Areas are top, left, bottom, right with the ends exclusive. The address (1, 2) is covered by
    // the cell that starts at (0, 1) and spans rows 0 to 1 and columns 1 to 2.
    EXPECT_EQ(model->GetCellArea(1, 2), GridArea(0, 1, 2, 3));
    EXPECT_EQ(model->GetRowHeight(1), 24);
    EXPECT_EQ(model->GetColumnWidth(2), 72);
    EXPECT_EQ(Cell(table, 0, 0).first, u"Item");
    EXPECT_EQ(Cell(table, 1, 1).first, u"Big deal\rsecond");
    EXPECT_EQ(Cell(table, 2, 2).first, u"9.99");
    EXPECT_EQ(Cell(table, 1, 0).first, u"");
    // The cell text keeps its formatting.
    const int32_t big = Cell(table, 0, 1).second;
    // "Big " is four characters, so big + 4 is the "d" of "deal", where the larger size begins;
    // the cell's first character has 12.
    EXPECT_EQ(SizeAt(story, big + 4), 14);
    EXPECT_EQ(SizeAt(story, big), 12);
    InterfacePtr<IIntData> alignment(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, big, kTextAttrAlignmentBoss, IID_IINTDATA)));
    ASSERT_TRUE(alignment);
    EXPECT_EQ(alignment->Get(), 1);
    // These 18 characters are the main text: 7 before the anchor, the anchor, 5 for " here", a
    // paragraph end, 3 for "end" and its paragraph end. The cell threads follow and are cut off
    // here.
    EXPECT_EQ(Text(story).substr(0, 18), u"Prices \uFFFC here\rend\r");

    const std::string written = Write(doc.Doc());
    // The match is byte for byte, so the fixture must stay in exactly the layout the writer
    // produces: a change to its spacing or key order breaks this line even when the content is the
    // same.
    EXPECT_EQ(written, fixture);
    DocumentFixture again(DocumentFixture::Description{written});
    EXPECT_EQ(Write(again.Doc()), written);
}

TEST(TableDescription, DamagedTablesAreRefusedWithTheirPlaceNamed) {
    TestHost host(NoPlugIns());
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
    // Each message is a fragment that the error text must contain: the path of the bad value, then
    // the start of the reason. The case of two tables out of order leaves out the common prefix
    // because its fault lies in tables[1]. In the overlap case the first cell covers rows and
    // columns 0 to 1, so (1, 1) is taken.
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
        // A refused description must leave no document behind: the reference stays nil.
        EXPECT_TRUE(doc.IsNil());
        const std::string message = Descriptions()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // The refusal leaves a global error code; clearing it keeps one case from affecting the
        // next, and the good description after the loop.
        ClearGlobalErrorCode();
    }
    // Two good tables open.
    UIDRef doc;
    ASSERT_EQ(Descriptions()->OpenDescriptionText(
                  frame(R"({"at": 1, "rows": 1, "columns": 2}, {"at": 3, "rows": 2, "columns": 1})"), &doc),
              0);
    UIDList tables(doc.GetDataBase());
    // One table at each anchor, 1 and 3, shows that the refusals above come from the damage and
    // not from the frame around it.
    EXPECT_EQ(Session<ITableUtils>()->GetStoryTables(StoryOf(doc), &tables), 2);
}

}  // namespace
