// The table tagger: the key transform, range narrowing, the cell grids and
// the three ways of tagging, with the alerts of the auxiliary-key taggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTagSupport.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "links/tagger/SequenceKeyFormat.h"
#include "links/tagger/SequenceNumberGrid.h"
#include "links/tagger/TableTagger.h"
#include "links/tagger/TaggerKeyList.h"
#include "memory/Handles.h"

namespace {

using namespace datatagtest;

// Drives the table tagger from plain text or a table to the data tags it leaves behind. A tagging
// test lays out a story, has it cut into a grid of rows and cells that hold character positions,
// runs one kind of tagging over the grid and reads the tags back as short strings. Grid positions
// refer to the story as it stood when the grid was built, so the text has to be in place first;
// adding tags does not disturb them. The preferences are global, which is why the fixture saves,
// clears and restores them.
void SetKeyText(uint8_t* field, const std::string& text) { SetPStr(field, text); }

// A new key handle holding the keys as length-prefixed strings.
MemHandle AuxKeyHandle(const std::vector<std::string>& keys) {
    // Each key becomes a length byte followed by its characters, so Z9 and B2 pack into six bytes.
    // The caller disposes of the handle.
    std::string packed;
    for (const std::string& key : keys) packed += static_cast<char>(key.size()) + key;
    MemHandle handle = NewHandle(static_cast<int32_t>(packed.size()));
    if (!packed.empty()) std::memcpy(*handle, packed.data(), packed.size());
    return handle;
}

class TableTaggerTest : public DataTagTest {
protected:
    // The copy is taken in the initializer list, before the clearing; taken later it would hold
    // the cleared settings and the destructor could not put the former ones back.
    TableTaggerTest() : saved_(AppPrefs()) { ClearTaggerPrefs(); }
    ~TableTaggerTest() override { AppPrefs() = saved_; }

    static void ClearTaggerPrefs() {
        VNCVAppPrefsRec& p = AppPrefs();
        p.tagKeyDigitsOnly = p.tagKeyLettersOnly = p.formatPastedKeys = 0;
        p.tagKeyPrefixMode = p.tagKeySuffixMode = 0;
        p.tagKeyPrefix[0] = p.tagKeySuffix[0] = 0;
        p.tagTrimDollar = 0;
        p.tagNumberTrimMode = 0;
        p.tagAuxKeyMode = 0;
        p.tagSkipSingleCellRows = 0;
    }
    // The story's text is `text`; its grid as BuildTextSequenceNumberList makes it.
    SequenceNumberList* TextGrid(std::u16string_view text) {
        // Inserts in front of whatever the story holds, so a second grid within a test is built on
        // a new story.
        EXPECT_EQ(Insert(story, 0, text), 0);
        SequenceNumberList* grid = nullptr;
        EXPECT_EQ(BuildTextSequenceNumberList(StoryModel().get(), 0, static_cast<int32_t>(text.size()), &grid, 0), 0);
        return grid;
    }
    // Runs one kind of tagging with a template link whose key is T; a tag that shows another key
    // took it from the grid or from tags already there. A target of -1 names no single column.
    int16_t Run(SequenceNumberList* grid, int16_t kind, int32_t keyColumn, int32_t targetColumn,
                const std::vector<std::string>& templateAux = {}) {
        dbLinkRec link{};
        SetPStr(link.key, "T");
        SetPStr(link.extractionRecord, "Price");
        link.auxKey = AuxKeyHandle(templateAux);
        const int16_t status = InsertSequenceNumberText(StoryModel().get(), grid, &link, kind, keyColumn,
                                                        targetColumn, 0);
        DisposeHandle(link.auxKey);
        return status;
    }
    // The tag at `at`: "start+length key [aux, ...]" or "none".
    std::string TagInfo(int32_t at) {
        PMString keys[4];
        int32_t start = at, length = 0, tagStart = 0, tagLength = 0;
        void* data = nullptr;
        Manager()->GetDataTagAt(StoryModel().get(), keys, &start, &length, &data, &tagStart, &tagLength);
        if (tagStart < 0) return "none";
        dbLinkRec link{};
        link.auxKey = NewHandle(0);
        // Decoding also frees the fetched block and fills the empty handle made above with the
        // link's auxiliary keys.
        DecodeVarLinkRecAndFree(data, true, &link, 0);
        std::string out = std::to_string(tagStart) + "+" + std::to_string(tagLength) + " " + PStr(link.key);
        const int32_t size = GetHandleSize(link.auxKey);
        const auto* bytes = reinterpret_cast<const uint8_t*>(*link.auxKey);
        std::string aux;
        // Each step skips the length byte and the characters it counts: in 2 Z 9 2 B 2 the entries
        // start at 0 and 3.
        for (int32_t i = 0; i < size; i += 1 + bytes[i])
            aux += std::string(aux.empty() ? "" : ",") + std::string(reinterpret_cast<const char*>(bytes + i + 1), bytes[i]);
        if (!aux.empty()) out += " [" + aux + "]";
        DisposeHandle(link.auxKey);
        return out;
    }
    // Puts a tag keyed `key` (auxiliary keys `aux`) on [start, start + length).
    void PutTag(int32_t start, int32_t length, const std::string& key, const std::vector<std::string>& aux = {}) {
        dbLinkRec link{};
        SetPStr(link.key, key);
        SetPStr(link.extractionRecord, "ER1");
        link.auxKey = AuxKeyHandle(aux);
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        // The tag is applied after the handle is gone, so the encoded block has to hold the
        // auxiliary keys itself.
        DisposeHandle(link.auxKey);
        PMString keys[4];
        Keys(keys);
        ASSERT_EQ(Manager()->ApplyDataTag(StoryModel().get(), keys, block, start, length), 0);
    }

    VNCVAppPrefsRec saved_;
};

TEST_F(TableTaggerTest, TheKeyTransformFollowsThePreferences) {
    // Modes 1, 2 and 3 add the text, strip one text, or strip a fitting entry of a comma list.
    // SKU-1000 with SKU,SKU- gives 1000 and not -1000, so the longer entry wins over the one
    // listed first. The prefix is added after the character filter: a7 with digits only becomes 7
    // and then P-7, where the other order would lose the P-. With both filters on, letters and
    // digits stay.
    struct Case {
        int line;
        uint8_t digits, letters;
        int16_t prefixMode;
        const char* prefix;
        int16_t suffixMode;
        const char* suffix;
        const char* key;
        const char* expected;
    } cases[] = {
        {__LINE__, 1, 0, 0, "", 0, "", "AB-12-34", "1234"},
        {__LINE__, 0, 1, 0, "", 0, "", "AB-12-34", "AB"},
        {__LINE__, 1, 1, 0, "", 0, "", "A-1 b", "A1b"},
        {__LINE__, 0, 0, 3, "SKU,SKU-", 0, "", "SKU-1000", "1000"},
        {__LINE__, 0, 0, 3, " SKU , SKU- ", 0, "", "SKU1000", "1000"},
        {__LINE__, 0, 0, 2, "SKU", 0, "", "SKU", ""},
        {__LINE__, 0, 0, 2, "SKU", 0, "", "XSKU", "XSKU"},
        {__LINE__, 0, 0, 1, "P-", 1, "-X", "12", "P-12-X"},
        {__LINE__, 1, 0, 1, "P-", 0, "", "a7", "P-7"},
        {__LINE__, 0, 0, 0, "", 2, ".jpg", "pic.jpg", "pic"},
        {__LINE__, 0, 0, 0, "", 3, ".jpg,.jpeg,g", "pic.jpeg", "pic"},
        {__LINE__, 0, 0, 0, "", 0, "", "A<0x20>B", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        VNCVAppPrefsRec& p = AppPrefs();
        // Every row writes all six settings, so nothing carries over from the row before.
        p.tagKeyDigitsOnly = c.digits;
        p.tagKeyLettersOnly = c.letters;
        p.tagKeyPrefixMode = c.prefixMode;
        SetKeyText(p.tagKeyPrefix, c.prefix);
        p.tagKeySuffixMode = c.suffixMode;
        SetKeyText(p.tagKeySuffix, c.suffix);
        PStr255 key{};
        SetPStr(key, c.key);
        FormatSequenceNumberText(key);
        EXPECT_EQ(PStr(key), c.expected);
    }
    // Pasted keys take the same transform only when asked to.
    AppPrefs().tagKeyDigitsOnly = 1;
    PStr255 key{};
    SetPStr(key, "AB-12");
    FormatPastedKeyText(key);
    EXPECT_EQ(PStr(key), "AB-12");
    AppPrefs().formatPastedKeys = 1;
    FormatPastedKeyText(key);
    EXPECT_EQ(PStr(key), "12");
}

TEST_F(TableTaggerTest, CellRangesAreNarrowedAsTheTrimSettingsSay) {
    // Number mode 2 cuts what stands before the number, 3 what follows it, 4 both. In "ca. .5 kg"
    // the point before the 5 belongs to the number, the one after ca does not. With dollar
    // trimming off, mode 2 leaves "$US 7" whole. Tabs and returns go even with whiteSpace 0, while
    // blanks need 1.
    struct Case {
        int line;
        std::u16string text;
        uint8_t dollar;
        int16_t numberTrim;
        int16_t whiteSpace;
        std::u16string expected;
    } cases[] = {
        {__LINE__, u"$ 12.50 ", 1, 4, 1, u"12.50"},
        {__LINE__, u"$ 12.50 ", 0, 0, 1, u"$ 12.50"},
        {__LINE__, u"Price\u0008", 0, 0, 1, u"Price"},
        {__LINE__, u"\tPrice\r\n", 0, 0, 0, u"Price"},
        {__LINE__, u" Price ", 0, 0, 0, u" Price "},
        {__LINE__, u"ca. .5 kg", 0, 2, 1, u".5 kg"},
        {__LINE__, u"EUR 12,50 net", 0, 3, 1, u"EUR 12,50"},
        {__LINE__, u"$US 7", 0, 2, 1, u"$US 7"},
        {__LINE__, u" \r\t ", 0, 0, 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AppPrefs().tagTrimDollar = c.dollar;
        AppPrefs().tagNumberTrimMode = c.numberTrim;
        // The brackets lie outside the range, so a trim that runs over either end shows in the
        // result. "$ 12.50 " goes in as start 1, length 8 and comes out as start 3, length 5.
        const std::u16string text = u"[" + c.text + u"]";
        int32_t start = 1, length = static_cast<int32_t>(c.text.size());
        EXPECT_EQ(TrimCellTextRange(text, &start, &length, c.whiteSpace), 0);
        EXPECT_EQ(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)), c.expected);
    }
}

TEST_F(TableTaggerTest, TabbedTextMakesRowsOfCells) {
    SequenceNumberList* grid = TextGrid(u"a\tb\rc\td");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 2u);
    // Writes a cell as start-end/mark. The end lies past the delimiter, so the first cell, a and
    // its tab, is 0-2; the mark is the delimiter's character code, 9 for a tab, 13 for a return,
    // and 0 where the text simply ends.
    auto cells = [](const SequenceRow& row) {
        std::vector<std::string> out;
        for (const SequenceCell& c : row)
            out.push_back(std::to_string(c.start) + "-" + std::to_string(c.end) + "/" + std::to_string(c.mark));
        return out;
    };
    EXPECT_EQ(cells((*grid)[0]), (std::vector<std::string>{"0-2/9", "2-4/13"}));
    EXPECT_EQ(cells((*grid)[1]), (std::vector<std::string>{"4-6/9", "6-7/0"}));
    FreeSequenceNumberList(&grid);
    EXPECT_EQ(grid, nullptr);
    // A right-indent tab ends a cell too; an unreadable range gives no grid.
    ASSERT_EQ(BuildTextSequenceNumberList(StoryModel().get(), 0, 3, &grid, 0), 0);
    FreeSequenceNumberList(&grid);
    // The failure shows as a null grid and one alert while the status stays 0, so the pointer has
    // to be tested.
    EXPECT_EQ(BuildTextSequenceNumberList(StoryModel().get(), 0, 999, &grid, 0), 0);
    EXPECT_EQ(grid, nullptr);
    EXPECT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(BuildTextSequenceNumberList(StoryModel().get(), 0, 3, &grid, 5), 5);
}

TEST_F(TableTaggerTest, TableCellsMakeAGridWithCoveredCellsEmpty) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, 0, 2, 3, {GridArea(0, 0, 1, 2)}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    InterfacePtr<ITableModel> table(InstantiateAs<ITableModel>(cmd->GetItemList().GetRef(0)));
    ASSERT_TRUE(table);
    SequenceNumberList* grid = nullptr;
    ASSERT_EQ(BuildSequenceNumberList(table.get(), GridArea(0, 0, 2, 3), &grid, 0), 0);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 2u);
    ASSERT_EQ((*grid)[0].size(), 3u);
    // The mark tells a real table cell, 1, from a covered one, 0. The covered cell keeps its place
    // in the row, so column numbers agree between rows.
    EXPECT_EQ((*grid)[0][0].mark, 1);
    EXPECT_EQ((*grid)[0][0].end - (*grid)[0][0].start, 1);  // an empty cell: its end marker
    EXPECT_EQ((*grid)[0][1].mark, 0);                        // covered by the merged cell
    EXPECT_EQ((*grid)[0][1].end, 0);
    EXPECT_EQ((*grid)[1][2].mark, 1);
    FreeSequenceNumberList(&grid);
    // Outside the table: no grid.
    ASSERT_EQ(BuildSequenceNumberList(table.get(), GridArea(0, 0, 3, 3), &grid, 0), 0);
    EXPECT_EQ(grid, nullptr);
}

TEST_F(TableTaggerTest, TheKeyColumnKeysEachRowsTargetByItsKeyCell) {
    AppPrefs().tagKeyDigitsOnly = 1;
    AppPrefs().tagTrimDollar = 1;
    AppPrefs().tagNumberTrimMode = 4;
    // Cells: 0-12 13-21 | 22-26 27 28.
    SequenceNumberList* grid = TextGrid(u"  AB-12-34  \t$ 12.50 \r<ff>\t\t\r");
    ASSERT_TRUE(grid);
    // The key cell, with its blanks, letters and hyphens, yields 1234. The price cell begins at
    // 13; trimming moves its start over the dollar sign and the blank to 15 and drops the last
    // blank, leaving five characters.
    EXPECT_EQ(Run(grid, 1, 0, -1), 0);
    EXPECT_EQ(TagInfo(15), "15+5 1234");  // "12.50" only
    EXPECT_EQ(TagInfo(13), "none");
    EXPECT_EQ(TagInfo(27), "none");       // a key that became empty
    FreeSequenceNumberList(&grid);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableTaggerTest, ATableCellEndingWithARightIndentTabIsTaggedWithoutIt) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, 0, 1, 2, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef tableRef = cmd->GetItemList().GetRef(0);
    UIDRef cellStory;
    int32_t keyStart = 0, priceStart = 0, length = 0;
    ASSERT_TRUE(Session<ITableUtils>()->GetCellTextRange(tableRef, 0, 1, true, &cellStory, &priceStart, &length));
    ASSERT_EQ(Insert(story, priceStart, u"Price\u0008"), 0);
    ASSERT_TRUE(Session<ITableUtils>()->GetCellTextRange(tableRef, 0, 0, true, &cellStory, &keyStart, &length));
    ASSERT_EQ(Insert(story, keyStart, u"Q7"), 0);
    // Asked for again because the two characters put into the key cell may have moved the price
    // cell.
    ASSERT_TRUE(Session<ITableUtils>()->GetCellTextRange(tableRef, 0, 1, true, &cellStory, &priceStart, &length));
    InterfacePtr<ITableModel> table(InstantiateAs<ITableModel>(tableRef));
    SequenceNumberList* grid = nullptr;
    ASSERT_EQ(BuildSequenceNumberList(table.get(), GridArea(0, 0, 1, 2), &grid, 0), 0);
    ASSERT_TRUE(grid);
    EXPECT_EQ(Run(grid, 1, 0, 1), 0);
    EXPECT_EQ(TagInfo(priceStart), std::to_string(priceStart) + "+5 Q7");
    FreeSequenceNumberList(&grid);
}

TEST_F(TableTaggerTest, SingleCellRowsCanBeSkipped) {
    AppPrefs().tagSkipSingleCellRows = 1;
    // Alone is a row of one cell and is skipped, while V at 8 is still keyed by K in the cell
    // beside it.
    SequenceNumberList* grid = TextGrid(u"Alone\rK\tV");
    EXPECT_EQ(Run(grid, 1, 0, -1), 0);
    EXPECT_EQ(TagInfo(0), "none");
    EXPECT_EQ(TagInfo(8), "8+1 K");
    FreeSequenceNumberList(&grid);
}

TEST_F(TableTaggerTest, TheAuxiliaryKeyRowTaggerTagsOnlyRowsWithTags) {
    SequenceNumberList* grid = TextGrid(u"x\ty\t-\rA1\tB2\tprice\rz\tw\t-");
    ASSERT_TRUE(grid);
    PutTag(6, 2, "A1", {"Z9"});
    PutTag(9, 2, "B2");
    // The row's tags are read from left to right: A1 becomes the key, its own auxiliary key Z9
    // comes next, and the later key B2 follows.
    EXPECT_EQ(Run(grid, 2, 0, 2), 0);
    EXPECT_EQ(TagInfo(12), "12+5 A1 [Z9,B2]");
    EXPECT_EQ(TagInfo(4), "none");
    EXPECT_EQ(TagInfo(22), "none");
    EXPECT_TRUE(AlertTexts().empty());
    FreeSequenceNumberList(&grid);
    // Collection mode 2 takes keys only; mode 1 only links without
    // auxiliary keys.
    for (const auto& [mode, expected] : {std::pair<int16_t, const char*>{2, "12+5 A1 [B2]"}, {1, "12+5 B2"}}) {
        SCOPED_TRACE(mode);
        AppPrefs().tagAuxKeyMode = mode;
        // A new story, because the target cell of the old one is tagged by now. Under mode 1 the
        // link A1 is passed over for having Z9, so B2 moves up to be the key.
        story = NewStory(doc.DB());
        grid = TextGrid(u"x\ty\t-\rA1\tB2\tprice\rz\tw\t-");
        PutTag(6, 2, "A1", {"Z9"});
        PutTag(9, 2, "B2");
        EXPECT_EQ(Run(grid, 2, 0, 2), 0);
        EXPECT_EQ(TagInfo(12), expected);
        FreeSequenceNumberList(&grid);
    }
}

TEST_F(TableTaggerTest, TheAuxiliaryKeyColumnTaggerKeepsToItsRowLimit) {
    SequenceNumberList* grid = TextGrid(u"a\rb\rc\rd\re");
    ASSERT_TRUE(grid);
    // The rows stand at 0, 2, 4, 6 and 8. The one tagged row, d at 6, is the source, and the limit
    // of 2 lets its keys reach a and b.
    PutTag(6, 1, "K1", {"K2"});
    EXPECT_EQ(Run(grid, 5, 0, 0), 0);  // kind 5: row limit 2
    EXPECT_EQ(TagInfo(0), "0+1 K1 [K2]");
    EXPECT_EQ(TagInfo(2), "2+1 K1 [K2]");
    EXPECT_EQ(TagInfo(4), "none");
    EXPECT_EQ(TagInfo(8), "none");
    EXPECT_TRUE(AlertTexts().empty());
    // All rows (kind 3): the rest gets it too.
    EXPECT_EQ(Run(grid, 3, 0, 0), 0);
    EXPECT_EQ(TagInfo(4), "4+1 K1 [K2]");
    EXPECT_EQ(TagInfo(8), "8+1 K1 [K2]");
    FreeSequenceNumberList(&grid);
}

TEST_F(TableTaggerTest, EachAuxiliaryKeyTaggerSaysWhyNothingWasTagged) {
    // These taggers need both a tagged cell to take keys from and an untagged cell to fill.
    // Without a tag the first is lacking, with K and V both tagged the second, and each kind has
    // its own text for either case.
    struct Case {
        int line;
        int16_t kind;
        bool tagged;  // a tag on the only cell of the target column
        const char* alert;
    } cases[] = {
        {__LINE__, 2, false, "0x1B9E00kVNCVErrorAuxKeyRowTaggerNoPlaceholders"},
        {__LINE__, 2, true, "0x1B9E00kVNCVErrorAuxKeyRowTaggerNoUnassignedCells"},
        {__LINE__, 3, false, "0x1B9E00kVNCVErrorAuxKeyColTaggerNoPlaceholders"},
        {__LINE__, 3, true, "0x1B9E00kVNCVErrorAuxKeyColTaggerNoUnassignedCells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Alerts add up in the driver, so the count of one below needs an emptied list in each
        // round.
        host::ui::Driver()->ClearEvents();
        story = NewStory(doc.DB());
        SequenceNumberList* grid = TextGrid(u"k\tv");
        if (c.tagged) {
            PutTag(0, 1, "K");
            PutTag(2, 1, "V");
        }
        EXPECT_EQ(Run(grid, c.kind, 0, c.kind == 2 ? 1 : 1), 0);
        const std::vector<std::string> alerts = AlertTexts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], PMString(c.alert, PMString::kTranslateDuringCall).GetUTF8String());
        FreeSequenceNumberList(&grid);
    }
}

TEST_F(TableTaggerTest, AnOverlongAuxiliaryKeyIsLeftOutAndTheOthersKept) {
    const std::string longKey(63, 'L');
    SequenceNumberList* grid = TextGrid(u"a\tb\tc\t-");
    PutTag(0, 1, "A", {longKey});
    PutTag(2, 1, "B");
    PutTag(4, 1, "C");
    // The 63-character key is dropped whole and not cut, and OLD must not show in the result: the
    // auxiliary keys are built anew from the row's tags.
    EXPECT_EQ(Run(grid, 2, 0, 3, {"OLD"}), 0);
    EXPECT_EQ(TagInfo(6), "6+1 A [B,C]");  // not the template's or the last link's keys
    FreeSequenceNumberList(&grid);
}

TEST(TaggerKeyList, KeysAreListedOnceAndTheListKeepsToItsSize) {
    std::string list;
    AppendTaggerKey(&list, "A1");
    AppendTaggerKey(&list, "B2");
    AppendTaggerKey(&list, "A1");
    AppendTaggerKey(&list, "");
    EXPECT_EQ(list, "A1, B2");
    EXPECT_EQ(TaggerKeyListEntries(" A1 ,, B2,"), (std::vector<std::string>{"A1", "B2"}));
    // Filled to the limit: a key that does not fit whole is dropped.
    list.clear();
    const std::string key(62, 'k');
    // The changing digits keep the keys distinct; a repeated key would not be added and the list
    // would stop growing. Up to i = 99 a key has 62 + 2 = 64 characters.
    for (int i = 0; list.size() + 64 <= kTaggerKeyListLimit; ++i) AppendTaggerKey(&list, key + std::to_string(i % 10) +
                                                                                         std::to_string(i / 10));
    const std::size_t full = list.size();
    ASSERT_LE(full, kTaggerKeyListLimit);
    // Fewer than 64 characters of room are left, so 70 cannot fit; the search for z shows that no
    // part of the key was written either.
    AppendTaggerKey(&list, std::string(70, 'z'));
    EXPECT_EQ(list.size(), full);
    EXPECT_EQ(list.find('z'), std::string::npos);
}

TEST_F(TableTaggerTest, OtherKindsAndStatusesChangeNothing) {
    SequenceNumberList* grid = TextGrid(u"k\tv");
    // Kinds 0 and 8 do nothing and yet return 0, while an incoming status of 7 comes back
    // unchanged and keeps even kind 1 from tagging.
    EXPECT_EQ(Run(grid, 0, 0, 1), 0);
    EXPECT_EQ(Run(grid, 8, 0, 1), 0);
    dbLinkRec link{};
    EXPECT_EQ(InsertSequenceNumberText(StoryModel().get(), grid, &link, 1, 0, 1, 7), 7);
    EXPECT_EQ(TagInfo(2), "none");
    FreeSequenceNumberList(&grid);
}

}  // namespace
