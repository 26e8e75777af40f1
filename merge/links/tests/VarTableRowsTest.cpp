// Variable tables after a fill: the runs of rows that meet the criteria go,
// as the first action allows, and the table with them when they are all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTagSupport.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "links/actions/VarTableAttrRec.h"
#include "links/actions/VarTableRows.h"

namespace {

using namespace datatagtest;
using Grid = std::vector<std::vector<std::string>>;

// One frame whose story holds one table with the cell texts of `grid`.
std::string TableStory(const Grid& grid) {
    std::string cells;
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            if (grid[r][c].empty()) continue;
            cells += std::string(cells.empty() ? "" : ",") + R"({"row": )" + std::to_string(r) + R"(, "column": )" +
                     std::to_string(c) + R"(, "paragraphs": [{"runs": [{"text": ")" + grid[r][c] + R"("}]}]})";
        }
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 700, 500],
         "text": {"paragraphs": [{"runs": [{"text": "￼"}]}],
                  "tables": [{"at": 0, "rows": )" +
           std::to_string(grid.size()) + R"(, "columns": )" + std::to_string(grid.front().size()) +
           R"(, "cells": [)" + cells + "]}]}}]}]}";
}

class VarTableRowsTest : public DataTagTest {
protected:
    void Open(const Grid& grid) {
        merged_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{TableStory(grid)});
        story_ = StoryOfFrame(merged_->Item(0));
        ASSERT_EQ(Cells(), grid);
    }
    UIDRef Table() {
        UIDList tables(story_.GetDataBase());
        Session<ITableUtils>()->GetStoryTables(story_, &tables);
        return tables.Length() ? tables.GetRef(0) : UIDRef::gNull;
    }
    void Record(std::vector<AttrRecItem> criteria, std::vector<AttrRecItem> actions, int16_t owner = 0) {
        VarTableAttrRec record;
        record.criteria = std::move(criteria);
        record.actions = std::move(actions);
        InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(Table()));
        ASSERT_TRUE(model);
        if (owner == 0) {
            ASSERT_EQ(SetVarTableAttrRec(model.get(), &record), 0);
            return;
        }
        PMString keys[4];
        FillTagDataKeyNames(keys, owner);
        void* block = nullptr;
        ASSERT_EQ(EncodeVarTableAttrRec(&record, &block), 0);
        ASSERT_EQ(Manager()->ApplyTableDataTag(model.get(), keys, block), 0);
    }
    // The table's cell texts by row; empty when the table is gone.
    Grid Cells() {
        Grid grid;
        const UIDRef table = Table();
        InterfacePtr<ITableModel> model(table.GetDataBase() ? InstantiateAs<ITableModel>(table) : nullptr);
        if (!model) return grid;
        InterfacePtr<ITextModel> text = Model(story_);
        const ITableModel::RowRange rows = model->GetRows();
        for (int32_t r = rows.start; r < rows.start + rows.count; ++r) {
            std::vector<std::string> row;
            for (int32_t c = 0; c < model->GetColumnCount(); ++c) {
                UIDRef story;
                int32_t start = 0, length = 0;
                WideString cell;
                if (Session<ITableUtils>()->GetCellTextRange(table, r, c, true, &story, &start, &length) && length > 0)
                    text->CopyRange(start, length, &cell);
                row.push_back(PMString(cell).GetUTF8String());
            }
            grid.push_back(row);
        }
        return grid;
    }

    std::unique_ptr<hosttest::DocumentFixture> merged_;
    UIDRef story_;
};

AttrRecItem RowKind(int32_t kind, const char* arg = "") { return {kind, PMString(arg, PMString::kNoTranslate), 0}; }

TEST_F(VarTableRowsTest, MatchingRunsGoAsTheFirstActionAllows) {
    struct Case {
        int line;
        Grid table;
        std::vector<AttrRecItem> criteria, actions;
        Grid expected;
        int16_t applied;
    } cases[] = {
        // Every empty row goes, two runs as two deletions.
        {__LINE__, {{"a", "b"}, {"", ""}, {"c", ""}, {"", " "}, {"", ""}}, {RowKind(1)}, {RowKind(4)},
         {{"a", "b"}, {"c", ""}}, 1},
        // All rows empty: the table goes.
        {__LINE__, {{"", ""}, {" ", ""}}, {RowKind(1)}, {RowKind(4)}, {}, 1},
        // Only a run that begins at the first row; the empty middle row stays.
        {__LINE__, {{"", ""}, {"", ""}, {"a", "b"}, {"", ""}, {"c", "d"}}, {RowKind(1)}, {RowKind(1)},
         {{"a", "b"}, {"", ""}, {"c", "d"}}, 1},
        // Only a run that ends at the last row.
        {__LINE__, {{"", ""}, {"a", "b"}, {"", ""}, {"", ""}}, {RowKind(1)}, {RowKind(2)}, {{"", ""}, {"a", "b"}}, 1},
        // Either end.
        {__LINE__, {{"", ""}, {"a", "b"}, {"", ""}, {"c", "d"}, {"", ""}}, {RowKind(1)}, {RowKind(3)},
         {{"a", "b"}, {"", ""}, {"c", "d"}}, 1},
        // N/A in any one cell.
        {__LINE__, {{"x", "N/A"}, {"y", "z"}, {"N/A here", "w"}}, {RowKind(4, "N/A")}, {RowKind(4)}, {{"y", "z"}}, 1},
        // N/A in every cell.
        {__LINE__, {{"N/A", "N/A"}, {"N/A", "z"}}, {RowKind(3, "N/A")}, {RowKind(4)}, {{"N/A", "z"}}, 1},
        // Any empty cell (kind 2).
        {__LINE__, {{"a", ""}, {"b", "c"}}, {RowKind(2)}, {RowKind(4)}, {{"b", "c"}}, 1},
        // No action: nothing goes.
        {__LINE__, {{"", ""}, {"a", "b"}}, {RowKind(1)}, {}, {{"", ""}, {"a", "b"}}, 0},
        // Action 0 deletes nothing; kinds above 6 are no criteria.
        {__LINE__, {{"", ""}, {"a", "b"}}, {RowKind(1)}, {RowKind(0)}, {{"", ""}, {"a", "b"}}, 0},
        {__LINE__, {{"", ""}, {"a", "b"}}, {RowKind(7)}, {RowKind(4)}, {{"", ""}, {"a", "b"}}, 0},
        // Kind 5: the all flag is cleared and an empty cell matches in the any-cell mode.
        {__LINE__, {{"a", ""}, {"b", "c"}}, {RowKind(5)}, {RowKind(4)}, {{"b", "c"}}, 1},
        // Kind 0 clears the all-cells flag: with kind 1 after it, no row matches.
        {__LINE__, {{"", ""}, {"a", "b"}}, {RowKind(0), RowKind(1)}, {RowKind(4)}, {{"", ""}, {"a", "b"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Open(c.table);
        Record(c.criteria, c.actions);
        VarTableAppliedFlag = 0;
        EXPECT_EQ(ApplyVarTablesOfItem(story_), 0);
        EXPECT_EQ(Cells(), c.expected);
        EXPECT_EQ(VarTableAppliedFlag, c.applied);
    }
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(VarTableRowsTest, TablesWithoutAValidCorvaneRecordAreLeftAlone) {
    const Grid table{{"", ""}, {"a", "b"}};
    Open(table);
    Record({RowKind(1)}, {RowKind(4)}, 1);  // the Vendora owner word
    VarTableAppliedFlag = 0;
    EXPECT_EQ(ApplyVarTablesOfItem(story_), 0);
    EXPECT_EQ(Cells(), table);
    // A table without any attribute.
    Open(table);
    EXPECT_EQ(ApplyVarTablesOfItem(story_), 0);
    EXPECT_EQ(Cells(), table);
    EXPECT_EQ(VarTableAppliedFlag, 0);
    // A record whose text does not parse is a failure of the story.
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(Table()));
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    ASSERT_EQ(Manager()->ApplyTableDataTag(model.get(), keys, Block({'{'})), 0);
    EXPECT_EQ(ApplyVarTablesOfItem(story_), 1);
    EXPECT_EQ(Cells(), table);
}

}  // namespace
