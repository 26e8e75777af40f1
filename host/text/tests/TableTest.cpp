// Tables anchored in stories: the grid with merged cells, cell texts as
// story threads that no text command crosses, row and table deletion as one
// undo step each, and table attributes of a plug-in kept through save and
// reopen, also while the plug-in is absent.
#include "TableTestSupport.h"
#include "ThreadedFramesTest.h"

#include "ICommandProcessor.h"
#include "IComposedLines.h"
#include "ICommandSequence.h"
#include "IDuplicateCmdData.h"
#include "ISelectionUtils.h"
#include "IStoryThreadDict.h"
#include "ITableAttrAccess.h"
#include "ITableAttrReport.h"
#include "ITableAttributes.h"
#include "ITableModel.h"
#include "ITableTextContainer.h"
#include "ITableUtils.h"
#include "StoryComposition.h"
#include "TestTextInterfaces.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

InterfacePtr<ITableModel> TableModel(const UIDRef& table) { return InterfacePtr<ITableModel>(InstantiateAs<ITableModel>(table)); }

// The cell's thread: its start and span (end mark included), or {-1, -1}.
std::pair<int32_t, int32_t> Thread(const UIDRef& table, int32_t row, int32_t column) {
    InterfacePtr<IStoryThreadDict> dict(InstantiateAs<IStoryThreadDict>(table));
    InterfacePtr<ITableModel> model = TableModel(table);
    // Both values stay -1 when the dictionary or the model can't be had; callers take a negative
    // start as "no such thread".
    int32_t start = -1;
    int32_t span = -1;
    if (dict && model) dict->GetThread(model->GetGridID(row, column), nullptr, &start, &span);
    return {start, span};
}

// The cell's text without its end mark.
std::u16string CellText(const UIDRef& table, int32_t row, int32_t column) {
    // The thread is looked up on each call, since typing in an earlier cell moves the start of
    // every later one. A cell without a thread reads as "", the same as an empty cell, so a test
    // that must tell them apart has to ask Thread.
    const auto [start, span] = Thread(table, row, column);
    InterfacePtr<ITableTextContainer> text(InstantiateAs<ITableTextContainer>(table));
    InterfacePtr<ITextModel> model(text ? text->QueryTextModel() : nullptr);
    WideString out;
    if (model && start >= 0) model->CopyRange(start, span - 1, &out);
    return out.UTF16();
}

// Inserts at the thread's start, so text already in the cell ends up after the new text. Returns
// the command's error code, 0 on success.
int32_t TypeInCell(const UIDRef& story, const UIDRef& table, int32_t row, int32_t column, std::u16string_view text) {
    return Insert(story, Thread(table, row, column).first, text);
}

// The cells as a walk over the grid visits them, anchors only: "r,c" each.
std::vector<std::string> AnchorWalk(const ITableModel& model) {
    std::vector<std::string> seen;
    // The row loop begins at the model's own first row, while columns count from 0. Addresses
    // covered by a merged cell are no anchors and are left out, so a merged cell appears once,
    // under its top-left address.
    for (int32_t r = model.GetRows().start; r < model.GetRows().start + model.GetRows().count; ++r) {
        for (int32_t c = 0; c < model.GetColumnCount(); ++c) {
            if (model.IsValidRow(r) && model.IsValidColumn(c) && model.IsAnchor(r, c)) {
                seen.push_back(std::to_string(r) + "," + std::to_string(c));
            }
        }
    }
    return seen;
}

// The story text, cells and all, with every thread's end mark as "|" and the
// story's own as "$".
std::u16string Threads(const UIDRef& story) {
    std::u16string text = Text(story);
    InterfacePtr<ITextModel> model = Model(story);
    // Steps from thread to thread by their spans: each pass starts where the last thread ended. A
    // refused span ends the walk, as the position could not advance.
    for (int32_t at = 0; at < model->TotalLength();) {
        int32_t start = 0;
        int32_t length = 0;
        if (!model->GetStoryThreadSpan(at, &start, &length)) break;
        // The thread that reaches the end of the story keeps the "$" that Text puts there. With
        // tables this is the last cell, so the main text then ends in "|". Paragraph ends inside a
        // thread are not touched and still show as "\r".
        if (start + length < model->TotalLength()) text[static_cast<std::size_t>(start + length - 1)] = u'|';
        at = start + length;
    }
    return text;
}

class TableTest : public StoryFixture {
protected:
    // "before " fills indexes 0 to 6, so a table put at 7 stands directly before "after".
    TableTest() : StoryFixture(u"before after") {}

    // A 3 x 3 table at index 7 whose top-right 2 x 2 cells are one, a word in
    // each cell.
    UIDRef MakeSample() {
        // The merged area covers rows 0 to 1 and columns 1 to 2, ends exclusive. This leaves six
        // cells, with anchors at (0,0), (0,1), (1,0), (2,0), (2,1) and (2,2).
        const UIDRef table = NewTable(story, 7, 3, 3, {GridArea(0, 1, 2, 3)});
        if (!table.ExistsInDB()) return table;
        // A null entry is an address covered by the merged cell. Typing there would reach the
        // thread of "BIG", since covered addresses share their anchor's grid ID.
        const char16_t* words[3][3] = {{u"a", u"BIG", nullptr}, {u"d", nullptr, nullptr}, {u"g", u"h", u"i"}};
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                // A failed insert returns the null reference, so the ExistsInDB check in each test
                // also catches a sample that was only partly filled.
                if (words[r][c] && TypeInCell(story, table, r, c, words[r][c]) != 0) return UIDRef::gNull;
            }
        }
        return table;
    }
};

TEST_F(TableTest, CellsInTableOrderVisitAMergedCellOnceThroughItsAnchor) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    InterfacePtr<ITableModel> model = TableModel(table);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetRows().start, 0);
    EXPECT_EQ(model->GetRows().count, 3);
    EXPECT_EQ(model->GetColumnCount(), 3);
    EXPECT_FALSE(model->IsValidRow(3));
    EXPECT_FALSE(model->IsValidColumn(-1));

    EXPECT_EQ(AnchorWalk(*model), (std::vector<std::string>{"0,0", "0,1", "1,0", "2,0", "2,1", "2,2"}));
    ASSERT_EQ(model->GetCellCount(), 6);
    std::vector<std::u16string> texts;
    // The numbered cells must come in the same order as the walk over the grid, and the ID given
    // with each must be the one found at its top-left address.
    for (int32_t n = 0; n < model->GetCellCount(); ++n) {
        GridArea area;
        int32_t id = 0;
        ASSERT_TRUE(model->GetNthCell(n, &area, &id));
        EXPECT_EQ(model->GetGridID(area.topRow, area.leftCol), id);
        texts.push_back(CellText(table, area.topRow, area.leftCol));
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"BIG", u"d", u"g", u"h", u"i"}));

    // Every address of the merged cell leads to its anchor and its one text.
    int32_t row = -1;
    int32_t column = -1;
    ASSERT_TRUE(model->GetCellAnchor(1, 2, &row, &column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_FALSE(model->IsAnchor(1, 2));
    EXPECT_EQ(model->GetGridID(1, 2), model->GetGridID(0, 1));
    EXPECT_EQ(model->GetCellArea(1, 1), GridArea(0, 1, 2, 3));
    // Row 3 is past the last row; an address outside the grid gives the invalid ID and not that of
    // a neighbouring cell.
    EXPECT_EQ(model->GetGridID(3, 0), ITableModel::kInvalidGridID);

    // The anchor stands in the main text; the cells follow it as threads.
    EXPECT_EQ(model->GetAnchorIndex(), 7);
    EXPECT_EQ(model->GetOwnerItem(), table);
    EXPECT_EQ(model->GetStoryRef(), story);
    EXPECT_EQ(Threads(story), u"before \uFFFCafter|a|BIG|d|g|h|i$");
    // The main thread is 7 characters, the anchor, "after" and an end mark: 14 in all. "a" and its
    // mark take 14 and 15, so "BIG" starts at 16 and spans 4 with its mark. The covered address
    // (1, 1) leads to the same thread.
    EXPECT_EQ(Thread(table, 1, 1), (std::pair<int32_t, int32_t>{16, 4}));
    UIDRef cellStory;
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(Tables()->GetCellTextRange(table, 0, 1, true, &cellStory, &start, &length));
    EXPECT_EQ(cellStory, story);
    EXPECT_EQ(start, 16);
    // The text range leaves out the end mark, so it is 3 long where the thread spans 4.
    EXPECT_EQ(length, 3);
    // This call wants the anchor's address: (1, 2) is covered by the merged cell and is refused,
    // although the grid ID lookup accepts it.
    EXPECT_FALSE(Tables()->GetCellTextRange(table, 1, 2, true, &cellStory, &start, &length));
}

TEST_F(TableTest, DeletingRowsOneToTwoIsOneUndoStep) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    // Counts are compared with this one, because building the sample has already added steps of
    // its own.
    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());

    // Both row numbers are inclusive: 1 and 2 go, and row 0 stays.
    ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, 1, 2)), 0);
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);
    InterfacePtr<ITableModel> model = TableModel(table);
    EXPECT_EQ(model->GetRows().count, 1);
    // The merged cell loses its second row and keeps its text.
    EXPECT_EQ(model->GetCellArea(0, 2), GridArea(0, 1, 1, 3));
    EXPECT_EQ(AnchorWalk(*model), (std::vector<std::string>{"0,0", "0,1"}));
    // The threads of "d", "g", "h" and "i" are gone with their end marks. "BIG" is now the last
    // thread, so its mark is the story's final one and shows as "$".
    EXPECT_EQ(Threads(story), u"before \uFFFCafter|a|BIG$");
    // The end of the story was cut away, so its last character run must still cover at least one
    // character and not be left behind empty.
    EXPECT_EQ(RunLengths(story).back() >= 1, true);

    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps);
    // The model is fetched again after the undo, so the checks read the restored table.
    model = TableModel(table);
    EXPECT_EQ(model->GetRows().count, 3);
    EXPECT_EQ(AnchorWalk(*model), (std::vector<std::string>{"0,0", "0,1", "1,0", "2,0", "2,1", "2,2"}));
    EXPECT_EQ(Threads(story), before);
    EXPECT_EQ(CellText(table, 2, 1), u"h");

    // Redo must give the same text as the first deletion, which shows that undo restored all the
    // command works from.
    ASSERT_TRUE(Processor()->Redo(doc.DB()));
    EXPECT_EQ(Threads(story), u"before \uFFFCafter|a|BIG$");
}

TEST_F(TableTest, MergingTwoByTwoCellsIsOneUndoStepLeavingOneAnchor) {
    const UIDRef table = NewTable(story, 7, 3, 3);
    ASSERT_TRUE(table.ExistsInDB());
    // The text goes into the cell that becomes the anchor and into one outside the merge. The
    // other three cells to be merged stay empty; text in them would make the command refuse.
    ASSERT_EQ(TypeInCell(story, table, 0, 0, u"kept"), 0);
    ASSERT_EQ(TypeInCell(story, table, 2, 2, u"z"), 0);
    const std::u16string before = Threads(story);
    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());

    ASSERT_EQ(Process(Tables()->BuildMergeCellsCmd(table, GridArea(0, 0, 2, 2))), 0);
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);
    InterfacePtr<ITableModel> model = TableModel(table);
    // Four of nine cells become one, so 9 - 4 + 1 = 6 anchors remain. (0,1), (1,0) and (1,1) are
    // missing from the walk.
    EXPECT_EQ(AnchorWalk(*model), (std::vector<std::string>{"0,0", "0,2", "1,2", "2,0", "2,1", "2,2"}));
    for (const auto& [row, column] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {1, 1}}) {
        EXPECT_FALSE(model->IsAnchor(row, column));
        EXPECT_EQ(model->GetGridID(row, column), model->GetGridID(0, 0));
    }
    EXPECT_EQ(model->GetCellArea(1, 1), GridArea(0, 0, 2, 2));
    EXPECT_EQ(CellText(table, 0, 0), u"kept");
    EXPECT_EQ(model->GetCellCount(), 6);

    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    // Nine cells are back, and the text comparison shows that the empty threads of the three
    // covered cells have returned at their old places.
    model = TableModel(table);
    EXPECT_EQ(model->GetCellCount(), 9);
    EXPECT_EQ(Threads(story), before);
}

TEST_F(TableTest, MergingCellsIsRefusedWhenItWouldCutACellOrDropText) {
    const UIDRef table = MakeSample();  // (0,1)-(1,2) merged; "d" at (1,0)
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    struct Case {
        const char* what;
        GridArea area;
    };
    // The first area takes (0, 1) but not the rest of the merged cell, which spans rows 0 to 1 and
    // columns 1 to 2. The second covers "a" and "d", and "d" would be lost. The third is a single
    // cell, so there is nothing to merge. The last reaches row 3 of a table with rows 0 to 2.
    const Case cases[] = {
        {"cuts the merged cell", GridArea(0, 0, 1, 2)},
        {"would drop the text of a covered cell", GridArea(0, 0, 2, 1)},
        {"one cell only", GridArea(2, 0, 3, 1)},
        {"outside the grid", GridArea(2, 1, 4, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Process(Tables()->BuildMergeCellsCmd(table, c.area)), 0) << c.what;
        ClearGlobalErrorCode();
    }
    // Checked after all the cases: a refused merge must change neither the grid nor the text.
    EXPECT_EQ(TableModel(table)->GetCellCount(), 6);
    EXPECT_EQ(Threads(story), before);
}

TEST_F(TableTest, DeletingRowsThatNoCellHasOnlyItselfKeepsEveryCellText) {
    // Every cell of the deleted rows reaches into rows that stay: no cell
    // goes, and every text stays with its cell.
    struct Case {
        const char* what;
        int32_t rows, columns;
        std::vector<GridArea> merged;
        int32_t lo, hi;
        std::u16string expected;
    } cases[] = {
        {"one cell over two rows, its first deleted", 2, 1, {GridArea(0, 0, 2, 1)}, 0, 0, u"before \uFFFCafter|c0$"},
        {"two tall cells, the middle row deleted",
         3,
         2,
         {GridArea(0, 0, 3, 1), GridArea(0, 1, 3, 2)},
         1,
         1,
         u"before \uFFFCafter|c0|c1$"},
        {"one cell over the grid, its last two rows deleted", 3, 3, {GridArea(0, 0, 3, 3)}, 1, 2, u"before \uFFFCafter|c0$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its table in the same story at the same place, which works because the
        // loop ends by deleting it again.
        const UIDRef table = NewTable(story, 7, c.rows, c.columns, c.merged);
        ASSERT_TRUE(table.ExistsInDB());
        InterfacePtr<ITableModel> model = TableModel(table);
        for (int32_t n = 0; n < model->GetCellCount(); ++n) {
            GridArea area;
            ASSERT_TRUE(model->GetNthCell(n, &area, nullptr));
            // Each cell gets its own number as text, so a swapped or lost thread shows up. The
            // single digit holds for up to ten cells; these tables have one or two.
            ASSERT_EQ(TypeInCell(story, table, area.topRow, area.leftCol, u"c" + std::u16string(1, u'0' + n)), 0);
        }
        const std::u16string before = Threads(story);
        const int32_t cells = model->GetCellCount();

        // In the first case the deleted row is the one holding the cell's anchor address. The cell
        // must then start in the row that is left, with its text, and not go with its first row.
        ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, c.lo, c.hi)), 0);
        model = TableModel(table);
        // The bounds are inclusive, so hi - lo + 1 rows go: deleting 1 to 2 of three rows leaves 3
        // - 2 = 1.
        EXPECT_EQ(model->GetRows().count, c.rows - (c.hi - c.lo + 1));
        EXPECT_EQ(model->GetCellCount(), cells);
        EXPECT_EQ(Threads(story), c.expected);
        // Asks each remaining cell for its text through its present area, which shows that the
        // threads still belong to the right cells and not just that the story text is unchanged.
        for (int32_t n = 0; n < model->GetCellCount(); ++n) {
            GridArea area;
            ASSERT_TRUE(model->GetNthCell(n, &area, nullptr));
            EXPECT_EQ(CellText(table, area.topRow, area.leftCol), u"c" + std::u16string(1, u'0' + n));
        }
        ASSERT_TRUE(Processor()->Undo(doc.DB()));
        EXPECT_EQ(Threads(story), before);
        // Removes the table so that the next case finds the plain story; the check after it also
        // shows that deleting a table with merged cells leaves no thread behind.
        ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(table)), 0);
        ASSERT_EQ(Text(story), u"before after$");
    }
}

TEST_F(TableTest, ANewTableIsOneUndoStep) {
    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());
    const UIDRef table = NewTable(story, 0, 2, 3);
    ASSERT_TRUE(table.ExistsInDB());
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);
    // Six bars and the "$": one bar ends the main text, five end the first five of the 2 x 3 empty
    // cells, and the sixth cell ends with the story's own mark.
    EXPECT_EQ(Threads(story), u"\uFFFCbefore after||||||$");
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    // The table was created by the undone step, so the table object itself must be gone too, not
    // only its anchor and threads.
    EXPECT_FALSE(table.ExistsInDB());
    EXPECT_EQ(Text(story), u"before after$");
}

TEST_F(TableTest, RowDeletionsThatCannotBeAreRefusedAndAllRowsTakeTheTable) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    // A negative first row, a range that runs backwards, and an end past the last row 2. The third
    // must not be cut down to rows 1 to 2: it is refused whole, and the text stays as it was.
    for (auto [lo, hi] : {std::pair{-1, 0}, {2, 1}, {1, 3}}) {
        EXPECT_NE(Process(Tables()->BuildDeleteRowsCmd(table, lo, hi)), 0) << lo << ".." << hi;
        EXPECT_EQ(Threads(story), before);
    }
    // Rows 0 to 2 are all there are. A table without rows can't exist, so the command takes the
    // table, its anchor and its threads out of the story.
    ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, 0, 2)), 0);
    EXPECT_FALSE(table.ExistsInDB());
    EXPECT_EQ(Text(story), u"before after$");
}

TEST_F(TableTest, DeletingTheTableOrItsAnchorTakesItsCellsAndUndoes) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(table)), 0);
    EXPECT_FALSE(table.ExistsInDB());
    EXPECT_EQ(Text(story), u"before after$");
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    // The same reference is valid again after the undo: the table returns under its old identity,
    // not as a new object.
    ASSERT_TRUE(table.ExistsInDB());
    EXPECT_EQ(Threads(story), before);

    // Deleting text over the anchor deletes the table with it.
    ASSERT_EQ(Delete(story, 5, 4), 0);
    EXPECT_FALSE(table.ExistsInDB());
    EXPECT_EQ(Text(story), u"beforfter$");
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(Threads(story), before);
}

TEST_F(TableTest, AnAbortedSequenceRollsTheDeletionBack) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    // The sequence is opened by hand because the test has to end it by aborting.
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_TRUE(seq);
    ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, 0, 0)), 0);
    // Inside the open sequence the deletion has already taken effect, so the checks after the
    // abort show a real rollback and not a command that was put off.
    EXPECT_EQ(TableModel(table)->GetRows().count, 2);
    CmdUtils::AbortCommandSequence(seq);
    // The end call follows the abort as well; a sequence once begun has to be closed in both
    // cases.
    CmdUtils::EndAbortableCmdSeq(seq);
    ClearGlobalErrorCode();
    EXPECT_EQ(TableModel(table)->GetRows().count, 3);
    EXPECT_EQ(Threads(story), before);
}

TEST_F(TableTest, TextCommandsStayInsideTheirThread) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    // The start of "BIG" is 16 and its end mark stands at 19. The cases below count from here.
    const int32_t big = Thread(table, 0, 1).first;  // "BIG|"
    struct Case {
        const char* what;
        std::function<int32_t()> run;
        std::u16string expected;
    };
    // The lengths 10, 50 and 100 reach well past the thread, so the commands have to cut the range
    // at the end mark. The delete from big + 1, for example, asks for 17 to 26 and takes only 17
    // and 18, leaving "B". Two threads meet at a cell's start, and an insert there belongs to the
    // cell that begins and not to the one before.
    const std::vector<Case> cases{
        {"a delete over a cell's end stops at its end mark", [&] { return Delete(story, big + 1, 10); },
         u"before \uFFFCafter|a|B|d|g|h|i$"},
        {"a delete in the main text never reaches the cells", [&] { return Delete(story, 8, 100); },
         u"before \uFFFC|a|BIG|d|g|h|i$"},
        {"a replace over a cell's end keeps it", [&] { return Replace(story, big, 50, u"x"); },
         u"before \uFFFCafter|a|x|d|g|h|i$"},
        {"typing at a cell's start goes into that cell", [&] { return Insert(story, big, u"<"); },
         u"before \uFFFCafter|a|<BIG|d|g|h|i$"},
        {"typing on a cell's end mark goes before it", [&] { return Insert(story, big + 3, u">"); },
         u"before \uFFFCafter|a|BIG>|d|g|h|i$"},
        {"a paragraph in a cell stays in the cell", [&] { return Insert(story, big + 1, u"\r"); },
         u"before \uFFFCafter|a|B\rIG|d|g|h|i$"},
        {"a copy out of a cell stops at its end mark",
         [&] { return Process(Session<ITextUtils>()->BuildMoveTextCmd(story, big, 50, story, 0, 0)); },
         u"BIGbefore \uFFFCafter|a|BIG|d|g|h|i$"},
        {"deleting only an end mark changes nothing", [&] { return Delete(story, big + 3, 1); },
         u"before \uFFFCafter|a|BIG|d|g|h|i$"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.run(), 0) << c.what;
        EXPECT_EQ(Threads(story), c.expected) << c.what;
        InterfacePtr<ITableModel> model = TableModel(table);
        // Whatever the edit, the table must keep its six cells: text commands may change what a
        // thread holds but not how many there are.
        EXPECT_EQ(model->GetCellCount(), 6) << c.what;
        // Taking the edit back restores the sample text, so the expected strings and the index in
        // big hold for the next case.
        ASSERT_TRUE(Processor()->Undo(doc.DB())) << c.what;
    }
    // Paragraphs end at a thread's end.
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_TRUE(Model(story)->GetParagraphSpan(big + 1, &start, &length));
    EXPECT_EQ(start, big);
    // Three letters and the end mark. The cell holds no paragraph end of its own, so without the
    // thread's limit the paragraph would run on into the next cell.
    EXPECT_EQ(length, 4);
}

TEST_F(TableTest, DataTagsInCellsAreCharacterRunsOfTheStory) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const auto [start, span] = Thread(table, 2, 1);
    // Tags the text of the cell without its end mark: for "h" the span is 2, so one character. The
    // next checks rely on this, as the mark must read -1, meaning no tag.
    ASSERT_EQ(Apply(story, start, span - 1, List({DataTag(41)})), 0);
    EXPECT_EQ(StampAt(story, start), 41);
    EXPECT_EQ(StampAt(story, start + span - 1), -1);
    EXPECT_EQ(StampAt(story, 0), -1);
    // Deleting the row takes the tagged text; undo brings the tag back.
    ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, 2, 2)), 0);
    // Looks at every character left, since a tag that outlived its text could have slipped on to a
    // neighbour in the story.
    for (int32_t at = 0; at < Model(story)->TotalLength(); ++at) EXPECT_EQ(StampAt(story, at), -1) << at;
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    // The thread is looked up again in place of using the start from before; the tag has to be on
    // the cell's text wherever it now lies.
    EXPECT_EQ(StampAt(story, Thread(table, 2, 1).first), 41);
}

TEST_F(TableTest, NewTablesAreRefusedOutsideTheMainTextOrWithBadMerges) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    struct Case {
        const char* what;
        int32_t index, rows, columns;
        std::vector<GridArea> merged;
    } cases[] = {
        {"inside a cell", Thread(table, 0, 0).first, 2, 2, {}},
        {"past the main text", 100, 2, 2, {}},
        {"no rows", 0, 0, 2, {}},
        {"a merge outside the grid", 0, 2, 2, {GridArea(0, 0, 3, 1)}},
        {"overlapping merges", 0, 3, 3, {GridArea(0, 0, 2, 2), GridArea(1, 1, 3, 3)}},
        {"an empty merge", 0, 3, 3, {GridArea(1, 1, 1, 2)}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(NewTable(story, c.index, c.rows, c.columns, c.merged).ExistsInDB()) << c.what;
        EXPECT_EQ(Threads(story), before) << c.what;
    }
}

TEST_F(TableTest, UtilitiesFindTheTablesOfAStory) {
    // The later place is filled first, so the order of creation and the order in the text differ.
    // The list below must follow the text.
    const UIDRef second = NewTable(story, 12, 1, 2);
    const UIDRef first = NewTable(story, 2, 2, 1);
    ASSERT_TRUE(first.ExistsInDB());
    ASSERT_TRUE(second.ExistsInDB());
    UIDList tables(doc.DB());
    EXPECT_EQ(Tables()->GetStoryTables(story, &tables), 2);
    ASSERT_EQ(tables.Length(), 2);
    EXPECT_EQ(tables.GetRef(0), first);
    EXPECT_EQ(tables.GetRef(1), second);
    UIDList inRange(doc.DB());
    EXPECT_EQ(Tables()->GetTablesInRange(story, 0, 5, &inRange), 1);
    EXPECT_EQ(inRange.GetRef(0), first);
    EXPECT_EQ(Tables()->GetTableAt(story, 2), first);                            // its anchor
    EXPECT_EQ(Tables()->GetTableAt(story, Thread(second, 0, 1).first), second);  // in a cell
    // Index 0 is main text before either anchor: being in the same story as a table is not enough
    // to be given one.
    EXPECT_EQ(Tables()->GetTableAt(story, 0), UIDRef::gNull);
    // The second table went in at 12, the end of "before after". The first table's anchor at 2
    // then pushed it one further.
    EXPECT_EQ(TableModel(second)->GetAnchorIndex(), 13);
}

TEST_F(TableTest, TheComposerSeesTheMainTextWithEachTableAsABlock) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const host::StyledText input = host::StoryStyledText(doc.DB(), story.GetUID());
    // The main thread, then the cells' threads.
    EXPECT_EQ(input.text.substr(0, static_cast<std::size_t>(input.mainLength)), u"before \uFFFCafter\r");
    // The whole story is handed over, 28 characters, with mainLength marking where the cells'
    // threads begin. The threads must not be composed as part of the main flow.
    EXPECT_EQ(static_cast<int32_t>(input.text.size()), Model(story)->TotalLength());
    EXPECT_EQ(input.mainLength, 14);
    ASSERT_EQ(input.tables.size(), 1u);
    EXPECT_EQ(input.tables[0].anchor, 7);
    // The table was made without sizes, so each of its three rows has 18 and each of its three
    // columns 72.
    EXPECT_EQ(input.tables[0].rowHeights, std::vector<PMReal>(3, 18));
    EXPECT_EQ(input.tables[0].columnWidths, std::vector<PMReal>(3, 72));
    ASSERT_EQ(input.tables[0].cells.size(), 6u);
    const host::TableCellText& big = input.tables[0].cells[1];  // "BIG", the merged cell
    EXPECT_EQ(std::make_tuple(big.topRow, big.leftColumn, big.bottomRow, big.rightColumn), std::make_tuple(0, 1, 2, 3));
    // The composer's cell uses the same start and length as the thread, with the end mark counted
    // in: 16 and 4.
    EXPECT_EQ(std::make_pair(big.start, big.length), Thread(table, 0, 1));
    ASSERT_EQ(input.inlineObjects.size(), 1u);
    EXPECT_EQ(input.inlineObjects[0].index, 7);
    // The anchor stands in the line as one object of the grid's full size: 3 * 72 = 216 wide and 3
    // * 18 = 54 high, before any row grows to its text.
    EXPECT_DOUBLE_EQ(input.inlineObjects[0].width, 3 * 72);
    EXPECT_DOUBLE_EQ(input.inlineObjects[0].height, 3 * 18);
    // The character runs together must be as long as the text, cells included. A sum below 28
    // would leave some characters without a style, and one above would reach past the end.
    int32_t covered = 0;
    for (const auto& run : input.characterRuns) covered += run.length;
    EXPECT_EQ(covered, static_cast<int32_t>(input.text.size()));
}

TEST_F(TableTest, TheTableSelectionHoldsWholeCells) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    InterfacePtr<ISelectionUtils> selection = Session<ISelectionUtils>();
    ASSERT_TRUE(selection);
    EXPECT_FALSE(InterfacePtr<ITableTarget>(selection->QueryActiveTableTarget()));
    // A selection touching the merged cell takes all of it.
    ASSERT_TRUE(selection->SelectTableArea(table, GridArea(1, 0, 2, 2), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<ITableTarget> target(selection->QueryActiveTableTarget());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetRange(), GridArea(0, 0, 2, 3));
    InterfacePtr<ITableModel> model(target->QueryModel());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetOwnerItem(), table);
    ASSERT_TRUE(selection->SelectTableArea(table, GridArea(2, 2, 3, 3), ISelectionUtils::kReplace, 0, 0));
    // The target fetched before the second selection is asked again: it must follow the present
    // selection and not keep the range it was made with.
    EXPECT_EQ(target->GetRange(), GridArea(2, 2, 3, 3));
    EXPECT_FALSE(selection->SelectTableArea(table, GridArea(5, 5, 6, 6), ISelectionUtils::kReplace, 0, 0));
    // A refused selection leaves the earlier one in place and does not clear it.
    EXPECT_EQ(target->GetRange(), GridArea(2, 2, 3, 3));
    // A table that goes leaves nothing selected.
    ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(table)), 0);
    EXPECT_FALSE(InterfacePtr<ITableTarget>(selection->QueryActiveTableTarget()));
}

TEST_F(TableTest, TablesAndCellTextsSurviveSaveAndReopen) {
    const UIDRef table = MakeSample();
    ASSERT_TRUE(table.ExistsInDB());
    const std::u16string before = Threads(story);
    const UIDRef reopened = SaveAndReopen(doc.Doc(), "table.indd");
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    const UIDRef again = StoryOf(reopened);
    EXPECT_EQ(Threads(again), before);
    // The table is found through its anchor in the reopened story, since the reference from before
    // belongs to the first document.
    const UIDRef found = Tables()->GetTableAt(again, 7);
    ASSERT_TRUE(found.ExistsInDB());
    EXPECT_EQ(AnchorWalk(*TableModel(found)), (std::vector<std::string>{"0,0", "0,1", "1,0", "2,0", "2,1", "2,2"}));
    // Asks through a covered address, so the merge itself has to be in the saved file and not just
    // the text.
    EXPECT_EQ(CellText(found, 1, 2), u"BIG");
}

TEST(TableCopy, ACopiedFrameHasCopiesOfItsTables) {
    TestHost host(NoPlugIns());
    DocumentFixture doc;
    const UIDRef frame = NewFrame(doc.DB());
    const UIDRef story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, u"ab"), 0);
    // The top row is one merged cell over two columns, so the table has three cells and the copy
    // has a merge to keep as well as text.
    const UIDRef table = NewTable(story, 1, 2, 2, {GridArea(0, 0, 1, 2)});
    ASSERT_TRUE(table.ExistsInDB());
    ASSERT_EQ(TypeInCell(story, table, 1, 1, u"z"), 0);
    const std::u16string before = Threads(story);
    // The cell's text is shown in the frame that shows its table.
    EXPECT_EQ(Session<ITextUtils>()->GetFrameOfTextIndex(story, Thread(table, 1, 1).first), frame);

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData> data(cmd, IID_IDUPLICATECMDDATA);
    data->Set(PMPoint(10, 10), UIDRef::gNull);
    cmd->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // After the command has run, its item list holds the new frame and no longer the one passed
    // in.
    const UIDRef copied = StoryOfFrame(cmd->GetItemList().GetRef(0));
    ASSERT_TRUE(copied.ExistsInDB());
    ASSERT_NE(copied, story);
    EXPECT_EQ(Threads(copied), before);
    const UIDRef copy = Tables()->GetTableAt(copied, 1);
    ASSERT_TRUE(copy.ExistsInDB());
    EXPECT_NE(copy, table);
    // The copied table must point to its own story. A copy that still named the source would pass
    // the text check above and go wrong at the first edit.
    EXPECT_EQ(TableModel(copy)->GetStoryRef(), copied);
    EXPECT_EQ(CellText(copy, 1, 1), u"z");
    // Each story's tables are its own.
    ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(table)), 0);
    EXPECT_EQ(Threads(copied), before);
    EXPECT_EQ(CellText(copy, 1, 1), u"z");
}

// ---- Table attributes of a plug-in ------------------------------------------


InterfacePtr<IPMUnknown> TableMark(int32_t number, const char* label) {
    InterfacePtr<ITestMark> mark(CreateObject2<ITestMark>(kTestTableMarkBoss));
    // The mark's boss comes with the test plug-in. Where it can't be made, the result is an empty
    // pointer.
    if (!mark) return {};
    mark->SetNumber(number);
    mark->SetLabel(PMString(label, PMString::kNoTranslate));
    return InterfacePtr<IPMUnknown>(mark, IID_IUNKNOWN);
}

// The table's mark as "label/number", or "".
std::string MarkOf(const UIDRef& table) {
    // An empty result has more than one meaning: no access interface, no such attribute, or an
    // attribute whose mark interface can't be had. Tests that need to know which must ask
    // HasAttribute too.
    InterfacePtr<ITableAttrAccess> access(InstantiateAs<ITableAttrAccess>(table));
    InterfacePtr<ITestMark> mark(access ? static_cast<ITestMark*>(access->QueryAttribute(kTestTableMarkBoss, IID_ITESTMARK))
                                        : nullptr);
    return mark ? mark->GetLabel().GetUTF8String() + "/" + std::to_string(mark->GetNumber()) : std::string();
}

// Three hosts run one after the other, each in its own block so that it is gone before the next
// starts. The first stores the attribute, the second opens and changes the file without the
// plug-in, and the third reads the result with the plug-in back. The two files carry the state
// from one host to the next.
TEST(TableAttribute, APlugInAttributeRoundTripsAndIsCleared) {
    const auto folder = hosttest::TestHome::Current() / "text";
    std::filesystem::create_directories(folder);
    const auto first = folder / "table-mark-1.indd";
    const auto second = folder / "table-mark-2.indd";
    {
        TestHost host(WithPlugIn());
        DocumentFixture doc;
        const UIDRef story = NewStory(doc.DB());
        ASSERT_EQ(Insert(story, 0, u"x"), 0);
        const UIDRef table = NewTable(story, 0, 2, 2);
        ASSERT_TRUE(table.ExistsInDB());
        InterfacePtr<ITableAttributes> attributes(InstantiateAs<ITableAttributes>(table));
        ASSERT_TRUE(attributes);
        EXPECT_TRUE(attributes->AcceptsAttributes());
        // Text attributes are no table attributes: refused.
        EXPECT_NE(attributes->ApplyAttributes(List({Real(kTextAttrPointSizeBoss, 9)})), 0);
        ClearGlobalErrorCode();
        ASSERT_EQ(attributes->ApplyAttribute(TableMark(5, "five")), 0);
        EXPECT_EQ(MarkOf(table), "five/5");
        // The attribute tells of itself.
        InterfacePtr<ITableAttrReport> report(CreateObject2<ITableAttrReport>(kTestTableMarkBoss));
        ASSERT_TRUE(report);
        EXPECT_EQ(report->GetScope(), 3);
        // A text attribute list takes the table attribute, but text does not.
        EXPECT_EQ(Apply(story, 0, 1, List({TableMark(6, "six")})), 0);
        // Apply reported success, so only reading the run back shows that the mark was left out of
        // the text.
        AttributeBossList onText;
        ASSERT_TRUE(Strand(story)->GetRunAttributes(0, &onText, nullptr));
        EXPECT_FALSE(onText.ContainsClass(kTestTableMarkBoss));
        ASSERT_EQ(SaveAsFile(doc.Doc(), first), 0);
    }
    {
        // Without the plug-in the attribute is kept as it was stored.
        TestHost host(WithoutPlugIn());
        const UIDRef doc = OpenFile(first);
        ASSERT_TRUE(doc.ExistsInDB());
        const UIDRef table = Tables()->GetTableAt(StoryOf(doc), 0);
        ASSERT_TRUE(table.ExistsInDB());
        InterfacePtr<ITableAttrAccess> access(InstantiateAs<ITableAttrAccess>(table));
        // The attribute is known to be there by its class, while its interface can't be reached:
        // MarkOf gives "" on the next line for that reason and not because the mark was lost.
        EXPECT_TRUE(access->HasAttribute(kTestTableMarkBoss));
        EXPECT_EQ(MarkOf(table), "");
        // The table is changed and saved while the plug-in is absent, so the stored attribute has
        // to live through a real rewrite of the table and not just a copy of the file.
        ASSERT_EQ(Process(Tables()->BuildDeleteRowsCmd(table, 1, 1)), 0);
        ASSERT_EQ(SaveAsFile(doc, second), 0);
    }
    {
        TestHost host(WithPlugIn());
        const UIDRef doc = OpenFile(second);
        ASSERT_TRUE(doc.ExistsInDB());
        const UIDRef table = Tables()->GetTableAt(StoryOf(doc), 0);
        ASSERT_TRUE(table.ExistsInDB());
        EXPECT_EQ(MarkOf(table), "five/5");
        // One row left of two shows that this is the file the second host changed, and that the
        // mark survived together with that change.
        EXPECT_EQ(TableModel(table)->GetRows().count, 1);

        // The clear command takes it off; the values in the list do not matter.
        InterfacePtr<ITableAttributes> attributes(InstantiateAs<ITableAttributes>(table));
        const int32_t steps = Session<ICommandProcessor>()->GetUndoStepCount(doc.GetDataBase());
        // The mark in the list has number 0 and no label, while the table's is "five/5": the class
        // alone decides what is cleared.
        ASSERT_EQ(attributes->ClearAttributes(List({TableMark(0, "")})), 0);
        EXPECT_EQ(MarkOf(table), "");
        InterfacePtr<ITableAttrAccess> access(InstantiateAs<ITableAttrAccess>(table));
        EXPECT_EQ(access->CountAttributes(), 0);
        // Counted from just before the clear, so the whole list counts as one step however many
        // attributes it names.
        EXPECT_EQ(Session<ICommandProcessor>()->GetUndoStepCount(doc.GetDataBase()), steps + 1);
        ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc.GetDataBase()));
        EXPECT_EQ(MarkOf(table), "five/5");
        // Inside an aborted sequence the clear is rolled back with it.
        ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
        ASSERT_TRUE(seq);
        ASSERT_EQ(attributes->ClearAttributes(List({TableMark(0, "")})), 0);
        EXPECT_EQ(MarkOf(table), "");
        // Once the sequence is aborted and closed, the mark must be back with its value, although
        // it read as cleared while the sequence was open.
        CmdUtils::AbortCommandSequence(seq);
        CmdUtils::EndAbortableCmdSeq(seq);
        ClearGlobalErrorCode();
        EXPECT_EQ(MarkOf(table), "five/5");
        // The clear command over a list of tables, through the utilities.
        ASSERT_EQ(Process(Tables()->BuildClearTableAttrsCmd(UIDList(table), List({TableMark(0, "")}))), 0);
        EXPECT_EQ(MarkOf(table), "");
        // An empty attribute list is refused with an error and not taken as "clear nothing" or
        // "clear all".
        EXPECT_NE(Process(Tables()->BuildClearTableAttrsCmd(UIDList(table), AttributeBossList())), 0);
    }
}

}  // namespace

namespace {

// A table in a story that three small threaded frames show (two lines
// each): its cells are composed in the frame that shows its anchor.
class TableInFramesTest : public ThreadedFramesTest {};

TEST_F(TableInFramesTest, CellTextAnswersInTheFrameOfItsAnchor) {
    // Two paragraphs of four characters each take indexes 0 to 7, so the table at 8 starts a line
    // of its own.
    ASSERT_EQ(Insert(story, 0, u"one\rtwo\r"), 0);
    const UIDRef table = NewTable(story, 8, 1, 2);
    ASSERT_TRUE(table.ExistsInDB());
    ASSERT_EQ(TypeInCell(story, table, 0, 1, u"cell"), 0);
    // Composes through the last character, so the lines of the cells, whose threads come after the
    // main text, are ready to be asked for.
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, Total() - 1)), 0);
    const auto [start, span] = Thread(table, 0, 1);
    ASSERT_EQ(span, 5);

    // The two lines fill the first frame: the table (a 12 pt line and its
    // insets, more than its 18 pt row) goes to the second as a whole.
    InterfacePtr<ITextUtils> utils = Session<ITextUtils>();
    UIDRef container;
    int32_t column = -1;
    EXPECT_EQ(utils->GetColumnOfTextIndex(story, 8, &container, &column), 1);
    // The cell's index must give the same answer as the anchor at 8, although its thread lies
    // behind all the main text. The checks that follow read the container and column from this
    // second call.
    EXPECT_EQ(utils->GetColumnOfTextIndex(story, start + 1, &container, &column), 1);
    EXPECT_EQ(container.GetUID(), TextItemUID(second));
    EXPECT_EQ(column, 0);
    // Frames count from 0 here, so 1 is the second frame.
    EXPECT_EQ(host::FrameIndexOfTextIndex(DB(), story.GetUID(), start), 1);
    EXPECT_EQ(utils->GetFrameOfTextIndex(story, start + 1), second);
    EXPECT_FALSE(utils->IsStoryOverset(story, 0));

    // The composed lines of the cell, in the second frame's inner
    // coordinates (its top-left corner at (0, 100)).
    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
    ASSERT_TRUE(lines);
    const int32_t l = lines->FindLine(start + 2);
    ASSERT_GE(l, 0);
    IComposedLines::LineInfo line;
    ASSERT_TRUE(lines->GetLine(l, &line));
    EXPECT_EQ(line.frame, 1);
    int32_t lineStart = 0, lineLength = 0;
    ASSERT_TRUE(lines->FindLineRange(start + 2, &lineStart, &lineLength));
    EXPECT_EQ(lineStart, start);
    // The cell's line covers "cell" and its end mark, 5 characters. The bounds and boxes below
    // leave the mark out and ask for 4.
    EXPECT_EQ(lineLength, span);
    PMRect bounds;
    ASSERT_EQ(lines->GetTextRangeBounds(start, start + 4, &bounds), 0);
    // Inside the cell: the second column, 72 to 144, less the 4 pt inset.
    EXPECT_NEAR(bounds.Left(), 76, 1e-6);
    // The second column ends at 144, and 144 - 4 = 140 is the right edge left for text. The top
    // bound works the same way: the frame's inner top at 100 plus the 4 pt inset.
    EXPECT_LE(bounds.Right(), 140 + 1e-6);
    EXPECT_GE(bounds.Top(), 104 - 1e-6);
    EXPECT_NEAR(line.x, 76, 1e-6);
    std::vector<PMRect> boxes;
    ASSERT_EQ(lines->GetGlyphBoxes(l, 0, start, 4, &boxes), 4);
    // The glyph boxes are relative to the line's origin, so the line's x and y have to be added
    // before they can be compared with the bounds, which are in the frame's inner coordinates.
    EXPECT_NEAR(boxes.front().Left() + line.x, bounds.Left(), 1e-6);
    EXPECT_NEAR(boxes.back().Right() + line.x, bounds.Right(), 1e-6);
    EXPECT_NEAR(boxes.front().Top() + line.y, bounds.Top(), 1e-6);
    // The 12 pt line and two insets of 4 make 20, more than the row's 18, so the row ends at 120
    // and the text at 116.
    EXPECT_NEAR(boxes.front().Bottom() + line.y, 100 + 20 - 4, 1e-6);  // the row grew to 20 pt

    // Recomposing an unchanged story keeps the lines.
    const auto once = host::ComposeStory(DB(), story.GetUID(), true);
    ASSERT_NE(once, nullptr);
    const std::size_t count = once->Lines().size();
    // Compares the result itself and not its content: an unchanged story must give back the same
    // composition and not an equal new one.
    EXPECT_EQ(host::ComposeStory(DB(), story.GetUID(), true), once);
    EXPECT_EQ(once->Lines().size(), count);
}

// The frames of a range: a part of it in a cell counts for the frame that
// shows its table's anchor, each frame once; the cells of an overset table
// count for none. A frame's ranges list the cells of the tables it shows.
TEST_F(TableInFramesTest, FramesOfARangeCountCellTextWhereItsTableStands) {
    ASSERT_EQ(Insert(story, 0, u"one\rtwo\r"), 0);
    const UIDRef shown = NewTable(story, 8, 1, 2);
    ASSERT_TRUE(shown.ExistsInDB());
    // The table fills the second frame; two lines go to the third, the
    // rest and a second table are overset.
    ASSERT_EQ(Insert(story, 9, u"\rthree\rfour\rfive\r"), 0);
    const UIDRef overset = NewTable(story, 26, 1, 1);
    ASSERT_TRUE(overset.ExistsInDB());
    ASSERT_EQ(TypeInCell(story, shown, 0, 0, u"ab"), 0);
    ASSERT_EQ(TypeInCell(story, shown, 0, 1, u"cell"), 0);
    ASSERT_EQ(TypeInCell(story, overset, 0, 0, u"x"), 0);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, 0)), 0);
    // The cases below depend on this layout. If the line breaks ever change, these three checks
    // fail first and say why.
    ASSERT_EQ(host::FrameIndexOfTextIndex(DB(), story.GetUID(), 8), 1);
    ASSERT_EQ(host::FrameIndexOfTextIndex(DB(), story.GetUID(), 10), 2);
    ASSERT_EQ(host::FrameIndexOfTextIndex(DB(), story.GetUID(), 26), -1);
    // The threads are read after all the typing, since text put into an earlier cell moves the
    // later ones. They start at 28, 31 and 36.
    const auto left = Thread(shown, 0, 0);
    const auto right = Thread(shown, 0, 1);
    const auto hidden = Thread(overset, 0, 0);

    InterfacePtr<ITextUtils> utils = Session<ITextUtils>();
    struct Case {
        const char* what;
        int32_t start, end;
        std::vector<UIDRef> frames;
    };
    // Ends are exclusive. The frames come in the order of the frame chain and not in the order the
    // range meets them: the range from 10 reaches the third frame's text first and the second
    // frame's cell later, yet the second is listed first. That range also passes over overset text
    // and the overset anchor, which add nothing.
    const Case cases[] = {
        {"inside a cell", right.first + 1, right.first + 3, {second}},
        {"both cells with their end marks", left.first, right.first + right.second, {second}},
        {"the anchor alone", 8, 9, {second}},
        {"the third frame's text, then a cell shown before it", 10, left.first + 1, {second, third}},
        {"a shown cell and an overset one", right.first, hidden.first + 1, {second}},
        {"inside an overset table's cell", hidden.first, hidden.first + 1, {}},
        {"overset main text", 21, 26, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDList frames(DB());
        // The returned count must match the list, and is 0 when the whole range is overset.
        EXPECT_EQ(utils->GetFramesOfRange(story, c.start, c.end, &frames), int32_t(c.frames.size()));
        std::vector<UIDRef> got;
        for (int32_t n = 0; n < frames.Length(); ++n) got.push_back(frames.GetRef(n));
        EXPECT_EQ(got, c.frames);
    }
    // The single index and the range of one character agree everywhere.
    for (int32_t i = 0; i < Total(); ++i) {
        UIDList frames(DB());
        // An index that is in no frame gives a count of 0, which is turned into the null reference
        // so that it compares with the single-index answer.
        const UIDRef one = utils->GetFramesOfRange(story, i, i + 1, &frames) > 0 ? frames.GetRef(0) : UIDRef::gNull;
        EXPECT_EQ(utils->GetFrameOfTextIndex(story, i), one) << i;
    }

    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    Ranges ranges;
    EXPECT_EQ(utils->GetFrameTextRanges(second, &ranges), 3);
    // Pairs of start and length. The anchor and its paragraph end come first, then "ab" and
    // "cell", each with its end mark.
    EXPECT_EQ(ranges, (Ranges{{8, 2}, {left.first, 3}, {right.first, 5}}));
    ranges.clear();
    EXPECT_EQ(utils->GetFrameTextRanges(third, &ranges), 1);
    // "three" and "four" with their paragraph ends, 6 + 5 = 11 characters; "five" from 21 on is
    // overset and stays out.
    EXPECT_EQ(ranges, (Ranges{{10, 11}}));
    // Once the overset table goes, the shown one's last cell ends with the
    // story's final mark, which no range holds.
    ASSERT_EQ(Process(Tables()->BuildDeleteTableCmd(overset)), 0);
    ASSERT_EQ(Process(utils->BuildRecomposeThruTextIndexCmd(story, 0)), 0);
    ranges.clear();
    EXPECT_EQ(utils->GetFrameTextRanges(second, &ranges), 3);
    // Its anchor went, one character before the threads.
    EXPECT_EQ(ranges, (Ranges{{8, 2}, {left.first - 1, 3}, {right.first - 1, 4}}));
}

}  // namespace
