// The batch list file and the batch list dialog, driven as a user would:
// through the processor's EditFileList with the UI script answering the
// dialog and its choosers, or on an open dialog with drags and presses.
#include <fstream>
#include <sstream>

#include "BatchTestSupport.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "IStringTableService.h"
#include "ResourceLocator.h"
#include "UIDriver.h"
#include "batch/BatchListFile.h"
#include "dialogs/WidgetValues.h"

namespace batchtest {
namespace {

// Opened in binary mode so that CR LF pairs arrive unchanged and the line ends can be compared.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Paths(const BatchFileList& list) {
    std::vector<std::string> paths;
    for (const BatchFileEntry& e : list) paths.push_back(e.file.GetPath());
    return paths;
}

// Blank lines are skipped without being counted, while lines that cannot become a path are counted
// as refused. Reading goes on after a refused line, so one bad line does not cost the good ones
// behind it.
TEST(BatchListFile, EveryLineEndReadsTheSameAndBadLinesBecomeNoEntry) {
    // One byte over the limit. The last row below has exactly the limit and must be accepted,
    // which pins the boundary from both sides.
    const std::string longLine(kMaxBatchListLine + 1, 'x');
    struct Row {
        // Holds the source line of the row, so a failure message leads straight to the table
        // entry.
        int line;
        std::string text;
        std::vector<std::string> paths;
        std::size_t refused;
    };
    // Spaces around a path are part of it and are kept. The row with a zero byte gives its length,
    // 13, because the text would otherwise end at that byte and the refusal would not be tested.
    const Row rows[] = {
        {__LINE__, "/a/1.indd\n/a/2.indd\n", {"/a/1.indd", "/a/2.indd"}, 0},
        {__LINE__, "/a/1.indd\r/a/2.indd\r", {"/a/1.indd", "/a/2.indd"}, 0},
        {__LINE__, "/a/1.indd\r\n/a/2.indd\r\n", {"/a/1.indd", "/a/2.indd"}, 0},
        {__LINE__, "\r\n\n/a/1.indd\r\n\r\n\r\r/a/2.indd", {"/a/1.indd", "/a/2.indd"}, 0},
        {__LINE__, "  /a/spaced.indd  \n", {"  /a/spaced.indd  "}, 0},
        {__LINE__, "/a/caf\xC3\xA9.indd\n", {"/a/caf\xC3\xA9.indd"}, 0},
        {__LINE__, "/a/bad\xFF.indd\n/a/ok.indd", {"/a/ok.indd"}, 1},
        {__LINE__, std::string("/a/n\0ul.indd\n", 13), {}, 1},
        {__LINE__, longLine + "\n/a/ok.indd\n" + longLine, {"/a/ok.indd"}, 2},
        {__LINE__, std::string(kMaxBatchListLine, 'y'), {std::string(kMaxBatchListLine, 'y')}, 0},
    };
    for (const Row& row : rows) {
        // Whole, and byte by byte (a CR LF may fall between two reads).
        for (const std::size_t chunk : {row.text.size() + 1, std::size_t{1}}) {
            BatchFileList list;
            // The reader keeps unfinished input between calls and adds entries to the list it was
            // given, so the list has to outlive it.
            BatchListReader reader(&list);
            for (std::size_t at = 0; at < row.text.size(); at += chunk)
                reader.Feed(std::string_view(row.text).substr(at, chunk));
            // Finish also takes the last line when the text has no line end, so the list is
            // complete only after this call. In the row ending in "/a/2.indd" that line would
            // otherwise be lost.
            EXPECT_EQ(reader.Finish(), row.refused) << "row at line " << row.line;
            EXPECT_EQ(Paths(list), row.paths) << "row at line " << row.line << ", chunk " << chunk;
            for (const BatchFileEntry& e : list) EXPECT_EQ(e.processed, 0);
        }
    }
}

// Drives the dialog from start to end inside one call. EditFileList returns once the dialog is
// closed, so the script with all answers must be in place before EditList is called.
class BatchList : public BatchTest {
protected:
    void EditList() { ASSERT_EQ(Processor()->EditFileList(kCorvane), 0); }
    // Collects the texts of the alerts that were shown, so a test can check their number as well
    // as their wording.
    std::vector<std::string> AlertTexts() {
        std::vector<std::string> texts;
        for (const host::ui::UIEvent& e : Events(host::ui::UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
};

// The names carry outer spaces, accents and Japanese characters, which a careless round trip
// through a text file would lose.
TEST_F(BatchList, ExportWritesOnePathALineAndImportAppendsThemAgain) {
    const std::vector<fs::path> files{folder_ / " lead and trail .indd ", folder_ / "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.indd",
                                      folder_ / "plain.indd"};
    SetList(files);
    const fs::path listFile = folder_ / "list.txt";
    // The dialog exports, imports the same file and is confirmed. The two choosers are answered in
    // the order in which those buttons open them.
    Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                  "do": [ { "press": "0x1B9D73" }, { "press": "0x1B9D74" }, { "press": "kOKButtonWidgetID" } ] },
                { "choose": "save", "file": ")" + listFile.string() + R"(" },
                { "choose": "open", "file": ")" + listFile.string() + R"(" } ])");
    EditList();
    EXPECT_EQ(Unexpected(), "");
    std::string expected;
    // The last path gets a line end like the others, so the expected text is simply one path and
    // CR LF after another.
    for (const fs::path& f : files) expected += f.string() + "\r\n";
    EXPECT_EQ(ReadBytes(listFile), expected);
    // The import adds to the list and does not replace it, and files already listed come in again,
    // so the three paths appear twice in the same order.
    std::vector<std::string> twice;
    for (int i = 0; i < 2; ++i)
        for (const fs::path& f : files) twice.push_back(f.string());
    EXPECT_EQ(Paths(CorvaneBatch.state.fileList), twice);
}

TEST_F(BatchList, AFailedExportSaysSoAndLeavesNoPartialFile) {
    SetList({folder_ / "a.indd"});
    const fs::path blocked = folder_ / "out";
    // A folder cannot be overwritten by a file, which makes the export fail in the same way on
    // each run.
    fs::create_directories(blocked / "list.txt");  // a folder where the file should go
    Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                  "do": [ { "press": "0x1B9D73" }, { "press": "kCancelButtonWidgetID" } ] },
                { "choose": "save", "file": ")" + (blocked / "list.txt").string() + R"(" },
                { "alert": { "contains": "could not be saved" }, "press": 1 } ])");
    EditList();
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(AlertTexts().size(), 1u);
    EXPECT_NE(AlertTexts()[0].find((blocked / "list.txt").string()), std::string::npos);
    // Just the blocking folder may remain. A temporary file left beside it by the failed export
    // would show up in this listing.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(blocked)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"list.txt"});
    EXPECT_TRUE(fs::is_empty(blocked / "list.txt"));
    EXPECT_EQ(ListNames(), std::vector<std::string>{"a.indd"});
}

TEST_F(BatchList, AnImportReportsTheLinesItLeftOutOnce) {
    SetList({folder_ / "a.indd"});
    const fs::path listFile = folder_ / "list.txt";
    std::ofstream(listFile, std::ios::binary) << "/x/bad\xFE\n/x/good.indd\n/x/worse\xFF\xFF\n";
    Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                  "do": [ { "press": "0x1B9D74" }, { "press": "kOKButtonWidgetID" } ] },
                { "choose": "open", "file": ")" + listFile.string() + R"(" },
                { "alert": { "contains": "2 line" }, "press": 1 } ])");
    EditList();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.indd", "good.indd"}));
}

// One folder tree is scanned with different settings of the two check boxes, where 2 means ticked
// and 0 means clear. The text files notes.txt and fake.indt must not be taken.
TEST_F(BatchList, AFolderScanTakesOnlyHostDocumentsAndNeverFollowsALinkedFolder) {
    Document("scan/a.indd");
    Document("scan/sub/c.indd");
    std::ofstream(folder_ / "scan" / "notes.txt") << "text";
    std::ofstream(folder_ / "scan" / "fake.indt") << "text";
    // The link points back to the folder being scanned. Following it would list the same files
    // again and could go round without end.
    fs::create_directory_symlink(folder_ / "scan", folder_ / "scan" / "sub" / "loop");
    const std::string scan = (folder_ / "scan").string();
    struct Case {
        const char* what;
        int subfolders, skipListed;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"direct entries only", 0, 2, {"a.indd"}},
                          Case{"with subfolders, skipping listed files", 2, 2, {"a.indd", "c.indd"}},
                          Case{"with subfolders, listed files again", 2, 0, {"a.indd", "a.indd", "c.indd"}}}) {
        SCOPED_TRACE(c.what);
        // a.indd is listed before the scan starts. With skipping on it stays a single entry, and
        // with skipping off the scan adds it a second time.
        SetList({folder_ / "scan" / "a.indd"});
        Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                      "do": [ { "set": "0x1B9D7D", "state": )" + std::to_string(c.subfolders) + R"( },
                              { "set": "0x1B9D7C", "state": )" + std::to_string(c.skipListed) + R"( },
                              { "press": "0x1B9D70" }, { "press": "kOKButtonWidgetID" } ] },
                    { "choose": "folder", "file": ")" + scan + R"(" } ])");
        EditList();
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(ListNames(), c.names);
    }
}

TEST_F(BatchList, AFolderScanLeavesOutPathsTooLongAndSaysSoOnce) {
    fs::path deep = folder_ / "scan";
    // Five nested folders of 220 letters add over 1,100 bytes to the path, although each name by
    // itself is short enough for the file system.
    for (int i = 0; i < 5; ++i) deep /= std::string(220, char('a' + i));
    fs::create_directories(deep);
    std::ofstream(deep / "deep.indd") << "x";
    std::ofstream(deep / "deeper.indd") << "x";
    std::ofstream(folder_ / "scan" / "near.indd") << "x";
    SetList({});
    // Two files lie too deep, and one alert reports them together. The scan does not stop there,
    // as near.indd is still added.
    Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                  "do": [ { "set": "0x1B9D7D", "state": 2 }, { "press": "0x1B9D70" },
                          { "press": "kOKButtonWidgetID" } ] },
                { "choose": "folder", "file": ")" + (folder_ / "scan").string() + R"(" },
                { "alert": { "contains": "2 entry" }, "press": 1 } ])");
    EditList();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(ListNames(), std::vector<std::string>{"near.indd"});
}

// The chooser returns b before a, while a is already in the list. With skipping the result is a,
// b; without it both are appended in the chooser's order, giving a, b, a.
TEST_F(BatchList, AddFilesSkipsListedFilesOnlyWhenAsked) {
    const fs::path a = Document("a.indd"), b = Document("b.indd");
    for (const int skip : {2, 0}) {
        SetList({a});
        Script(R"([ { "dialog": 271, "plugin": "0x1B9B00",
                      "do": [ { "set": "0x1B9D7C", "state": )" + std::to_string(skip) + R"( },
                              { "press": "0x1B9D6F" }, { "press": "kOKButtonWidgetID" } ] },
                    { "choose": "open", "files": [ ")" + b.string() + R"(", ")" + a.string() + R"(" ] } ])");
        EditList();
        EXPECT_EQ(Unexpected(), "");
        const std::vector<std::string> expected =
            skip ? std::vector<std::string>{"a.indd", "b.indd"} : std::vector<std::string>{"a.indd", "b.indd", "a.indd"};
        EXPECT_EQ(ListNames(), expected);
    }
}

// The dialog open (modeless, so the test can act between the user's
// steps) on the processor's list.
class BatchListDialog : public BatchTest {
protected:
    // Puts the named files in the processor's list and opens the dialog on it. A test calls this
    // first, as the helpers below need the dialog, its panel and its list box.
    void Open(const std::vector<std::string>& names) {
        std::vector<fs::path> files;
        for (const std::string& n : names) files.push_back(folder_ / n);
        SetList(files);
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        // The dialog takes its rows from this pointer while it is created and opened, so it is set
        // before and cleared after. Left in place, it would be seen by a dialog opened later.
        CorvaneBatch.listDialogSource = &CorvaneBatch.state.fileList;
        dialog_.reset(mgr->CreateNewDialog(ResourceLocator("en_US", kCorvane, kViewRsrcType, RsrcID{271}),
                                           IDialog::kModeless));
        ASSERT_TRUE(dialog_);
        dialog_->Open();
        CorvaneBatch.listDialogSource = nullptr;
        panel_ = InterfacePtr<IPanelControlData>(dialog_, IID_IPANELCONTROLDATA);
        list_ = panel_->FindWidget(WidgetID{0x1B9D77});
        ASSERT_TRUE(list_);
    }
    // A test that stops early leaves the dialog open. Cancelling closes it without writing the
    // edited list back.
    ~BatchListDialog() override {
        if (dialog_ && dialog_->IsOpen()) dialog_->Cancel();
    }
    // Goes through the UI driver as a user's press would, and a press that cannot be carried out
    // fails the test with the driver's reason.
    void Press(uint32_t widget) {
        host::ui::UIAction press;
        press.widget = WidgetID{widget};
        std::string error;
        EXPECT_TRUE(driver_->Perform(dialog_, press, &error)) << error;
    }
    // A negative row clears the selection, which matches the -1 used in the test tables for
    // "nothing selected".
    void Select(int32_t row) {
        InterfacePtr<IListBoxController> rows(list_, IID_ILISTBOXCONTROLLER);
        if (row < 0) rows->DeselectAll();
        else rows->Select(row);
    }
    int32_t Selected() const {
        InterfacePtr<IListBoxController> rows(list_, IID_ILISTBOXCONTROLLER);
        return rows->GetSelected();
    }
    // The rows the list box shows.
    std::vector<std::string> Rows() const {
        // Each list element is a panel of its own, and the name shown is the text of one widget in
        // it. Reading it there checks the display and not the list behind it.
        std::vector<std::string> rows;
        InterfacePtr<IListControlData> data(list_, IID_ILISTCONTROLDATA);
        for (int32_t i = 0; data && i < data->Length(); ++i) {
            InterfacePtr<IPanelControlData> row(data->GetElement(i), IID_IPANELCONTROLDATA);
            rows.push_back(GetWidgetText(row, WidgetID{0x1B9D7F}).GetUTF8String());
        }
        return rows;
    }
    // Source and target are the same list box, so a drop is a move within it. The height is
    // measured in the list, where a row takes 18 points.
    host::ui::DragOutcome Drag(int32_t row, PMReal y) {
        host::ui::DragRequest request;
        request.source = list_;
        request.row = row;
        request.targetList = list_;
        request.listY = y;
        return driver_->Drag(request);
    }
    bool Enabled(uint32_t widget) const { return IsWidgetEnabled(panel_, WidgetID{widget}); }
    std::string Count() const { return GetWidgetText(panel_, WidgetID{0x1B9D79}).GetUTF8String(); }

    InterfacePtr<IDialog> dialog_;
    InterfacePtr<IPanelControlData> panel_;
    // A plain pointer to a widget of the panel, usable just as long as the dialog exists.
    IControlView* list_ = nullptr;
};

// The drop position is counted before the dragged row is taken out. Row 0 dropped before position
// 4 therefore ends at index 3, and the selection goes with it.
TEST_F(BatchListDialog, DraggingARowMovesItBeforeTheRowItIsDroppedOn) {
    Open({"0.indd", "1.indd", "2.indd", "3.indd"});
    // Rows are 18 points high: below the last row is b = 4, above the first b = 0.
    const host::ui::DragOutcome toEnd = Drag(0, 80);
    EXPECT_TRUE(toEnd.dropped) << toEnd.problem;
    EXPECT_EQ(toEnd.target.dropBefore, 4);
    EXPECT_EQ(toEnd.response, "move");
    EXPECT_EQ(toEnd.dragCursor, 371);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1.indd", "2.indd", "3.indd", "0.indd"}));
    EXPECT_EQ(Selected(), 3);
    // Height 2 lies in the first row, so the last row returns to the top and the original order is
    // restored.
    EXPECT_TRUE(Drag(3, 2).dropped);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0.indd", "1.indd", "2.indd", "3.indd"}));
    EXPECT_EQ(Selected(), 0);
    // Nothing selected: nothing to drag.
    Select(-1);
    // Without a selection the drag does not start, and the list stays as it is.
    EXPECT_FALSE(Drag(-1, 2).dropped);
    // OK writes the rows back to the processor's list. Both moves cancel out, so the names are
    // again in their first order.
    Press(kOKButtonWidgetID.Get());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"0.indd", "1.indd", "2.indd", "3.indd"}));
}

TEST_F(BatchListDialog, MoveButtonsFollowTheSelectionAndMoveTheRow) {
    Open({"a.indd", "b.indd", "c.indd"});
    struct Case {
        int32_t selected;
        bool up, down, remove;
    };
    // The first row cannot go up and the last cannot go down, while removal needs nothing but a
    // selection. With three rows, row 1 is the one where all three buttons work.
    for (const Case& c : {Case{-1, false, false, false}, Case{0, false, true, true}, Case{1, true, true, true},
                          Case{2, true, false, true}}) {
        Select(c.selected);
        EXPECT_EQ(Enabled(0x1B9D75), c.up) << c.selected;
        EXPECT_EQ(Enabled(0x1B9D76), c.down) << c.selected;
        EXPECT_EQ(Enabled(0x1B9D71), c.remove) << c.selected;
    }
    Select(0);
    Press(0x1B9D76);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b.indd", "a.indd", "c.indd"}));
    // The selection follows the moved row, so pressing the opposite button straight away brings
    // the same row back.
    EXPECT_EQ(Selected(), 1);
    Press(0x1B9D75);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.indd", "b.indd", "c.indd"}));
    EXPECT_EQ(Selected(), 0);
    // Cancel leaves the processor's list as it was.
    Press(0x1B9D76);
    // One move is still pending when the dialog is cancelled. The names come back unmoved, so the
    // dialog edits a copy until OK is pressed.
    Press(kCancelButtonWidgetID.Get());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.indd", "b.indd", "c.indd"}));
}

TEST_F(BatchListDialog, RemovingTheOnlyEntryDisablesEveryListButton) {
    Open({"only.indd"});
    EXPECT_EQ(Count(), "1");
    Select(0);
    Press(0x1B9D71);
    EXPECT_TRUE(Rows().empty());
    // With no rows left, the buttons that remove, clear, sort, export or move have nothing to work
    // on. The three that add files, scan a folder or import a list stay enabled, since they can
    // fill the list again.
    for (uint32_t id : {0x1B9D71u, 0x1B9D72u, 0x1B9D80u, 0x1B9D73u, 0x1B9D75u, 0x1B9D76u})
        EXPECT_FALSE(Enabled(id)) << std::hex << id;
    for (uint32_t id : {0x1B9D6Fu, 0x1B9D70u, 0x1B9D74u}) EXPECT_TRUE(Enabled(id)) << std::hex << id;
    EXPECT_EQ(Count(), "0");
    // An empty list is a valid result, and OK stores it in place of the one entry.
    Press(kOKButtonWidgetID.Get());
    EXPECT_TRUE(ListNames().empty());
}

// Names that differ only in case count as equal and keep their relative order: "A" stood before
// "a" and "b" before "B", and so they remain.
TEST_F(BatchListDialog, SortingByNameIgnoresCaseAndKeepsEqualNamesInOrder) {
    Open({"b.indd", "A.indd", "a.indd", "B.indd"});
    Press(0x1B9D80);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A.indd", "a.indd", "b.indd", "B.indd"}));
    // This button empties the list without asking. Cancel then undoes the sorting and the clearing
    // together, and the names return in their unsorted order.
    Press(0x1B9D72);
    EXPECT_TRUE(Rows().empty());
    Press(kCancelButtonWidgetID.Get());
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"b.indd", "A.indd", "a.indd", "B.indd"}));
}

}  // namespace
}  // namespace batchtest
