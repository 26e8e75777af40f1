/*
 * The story's tables that carry attributes are worked from the last to the first: the record of a
 * table is read, then its cells are walked backwards while a RowWalk gathers the test flags of the
 * current row and the run of matching rows. A change of row ends the row, which either extends the
 * run or ends it; an ended run goes to the deletion, which weighs it against the first action. A
 * non-zero status stops everything and is handed up, and this code takes back no deletion made
 * before it.
 */
#include "links/actions/VarTableRows.h"

#include <vector>

#include "CmdUtils.h"
#include "ISession.h"
#include "ITableAttrAccess.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIterator.h"
#include "UIDList.h"
#include "links/actions/VarTableAttrRec.h"
#include "links/texttags/TextHelpers.h"

namespace {

constexpr int32_t kNoRow = -1;

// The run of matching rows found so far, and the flags of the row being read.
struct RowWalk {
    int32_t row = kNoRow;
    // Both ends are inclusive, and both are kNoRow while no run is open. Rows arrive in descending
    // order, so the first match fixes hi and later ones lower lo: matches at 7, 6 and 5 give lo 5
    // and hi 7.
    int32_t lo = kNoRow;
    int32_t hi = kNoRow;
    int16_t mode = 0;  // 0 any cell, 1 all cells
    int16_t all = 1;
    int16_t any = 0;
};

PMString VarTableCellText(ITableUtils* utils, const UIDRef& table, int32_t row, int32_t column) {
    UIDRef story;
    int32_t start = 0, length = 0;
    PMString text;
    // A cell without a range, with an empty range or without a text model yields an empty string,
    // which the criteria test like other text.
    if (!utils->GetCellTextRange(table, row, column, true, &story, &start, &length) || length <= 0) return text;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return text;
    PMString* out = nullptr;
    GetTextBetweenIterators(out, TextIterator(model.get(), start), TextIterator(model.get(), start + length), text);
    return text;
}

// Called for one cell after another, with the flags piling up over the row: one failed test clears
// all, one passed test sets any. The last criterion that sets the mode decides how the row is
// judged, so kinds 3 then 2 leave mode 0.
void TestVarTableCell(const VarTableAttrRec& record, const PMString& text, RowWalk* walk) {
    for (const AttrRecItem& criterion : record.criteria) {
        bool passed = false;
        switch (criterion.item) {
            case 0:
                walk->mode = 0;
                walk->all = 0;
                // Nothing was tested, so the pass and fail flags below are skipped. Alone this
                // kind never makes a row match, as any stays 0.
                continue;
            case 1:
            case 2:
                walk->mode = criterion.item == 1 ? 1 : 0;
                passed = IsBlankAttrText(text);
                break;
            case 3:
            case 4:
                walk->mode = criterion.item == 3 ? 1 : 0;
                passed = text.Contains(criterion.arg);
                break;
            case 5:
            case 6:
                // This counts only when a later criterion switches to mode 1: the row can then no
                // longer match.
                walk->all = 0;
                walk->mode = 0;
                passed = IsBlankAttrText(text);
                break;
            default:
                continue;
        }
        if (passed)
            walk->any = 1;
        else
            walk->all = 0;
    }
}

// Deletes rows lo..hi when the first action allows it there (the table
// when they are all its rows); the command's status, 0 when nothing was to do.
int16_t DeleteVarTableRun(ITableUtils* utils, ITableModel* model, const UIDRef& table, int32_t actionKind,
                          int32_t lo, int32_t hi) {
    if (lo == kNoRow || hi == kNoRow) return 0;
    // Read for each run, since an earlier deletion may have shortened the table. As hi is
    // inclusive, rows 8 to 9 of a table with rows 0 to 9 are last because 9 + 1 == 0 + 10.
    const ITableModel::RowRange rows = model->GetRows();
    const bool atFirst = lo == rows.start;
    const bool atLast = hi + 1 == rows.start + rows.count;
    bool qualifies = false;
    switch (actionKind) {
        case 1: qualifies = atFirst; break;
        case 2: qualifies = atLast; break;
        case 3: qualifies = atFirst || atLast; break;
        case 4: qualifies = true; break;
        default: break;
    }
    if (!qualifies) return 0;
    InterfacePtr<ICommand> cmd(atFirst && atLast ? utils->BuildDeleteTableCmd(table)
                                                 : utils->BuildDeleteRowsCmd(table, lo, hi));
    if (!cmd) return 1;
    const int16_t status = static_cast<int16_t>(CmdUtils::ProcessCommand(cmd));
    if (status == 0) VarTableAppliedFlag = 1;
    return status;
}

// Ends row walk->row: a matching row joins the run, another hands the run
// to the deletion.
int16_t FinishVarTableRow(ITableUtils* utils, ITableModel* model, const UIDRef& table, int32_t actionKind,
                          RowWalk* walk) {
    int16_t status = 0;
    // With cells "" and "x", kind 1 passes once and fails once, so all is 0 and the row stays;
    // kind 2 sets any and the row matches.
    const bool matches = (walk->mode == 1 && walk->all == 1) || (walk->mode == 0 && walk->any == 1);
    if (matches) {
        if (walk->hi == kNoRow) walk->hi = walk->row;
        walk->lo = walk->row;
    } else {
        status = DeleteVarTableRun(utils, model, table, actionKind, walk->lo, walk->hi);
        // The run is forgotten even when the action did not allow its deletion, so the next match
        // opens a new one.
        walk->lo = walk->hi = kNoRow;
    }
    walk->all = 1;
    walk->any = 0;
    return status;
}

int16_t EvaluateVarTableRows(ITableUtils* utils, ITableModel* model, const VarTableAttrRec& record) {
    const UIDRef table = model->GetOwnerItem();
    // A record without actions gets kind 0, which qualifies no run: the rows are tested but none
    // is deleted.
    const int32_t actionKind = record.actions.empty() ? 0 : record.actions[0].item;
    // The areas are collected before the first deletion, because removing rows changes the cell
    // numbering. Walking them from the end keeps the remaining row numbers right: deleting rows 8
    // to 9 does not move rows 0 to 7.
    std::vector<GridArea> cells;
    for (int32_t n = 0, count = model->GetCellCount(); n < count; ++n) {
        GridArea area;
        int32_t gridID = 0;
        if (!model->GetNthCell(n, &area, &gridID)) return 1;
        cells.push_back(area);
    }
    RowWalk walk;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        // This relies on the cells of a row following each other in the cell order. A cell
        // spanning several rows counts for its top row only.
        if (cell->topRow != walk.row && walk.row != kNoRow) {
            const int16_t status = FinishVarTableRow(utils, model, table, actionKind, &walk);
            if (status != 0) return status;
        }
        walk.row = cell->topRow;
        TestVarTableCell(record, VarTableCellText(utils, table, cell->topRow, cell->leftCol), &walk);
    }
    if (walk.row == kNoRow) return 0;
    // No further cell announces the end of the topmost row, so it is finished here. If it matched,
    // the run is still open and needs the extra deletion call; otherwise that call finds kNoRow
    // and returns 0.
    int16_t status = FinishVarTableRow(utils, model, table, actionKind, &walk);
    if (status == 0) status = DeleteVarTableRun(utils, model, table, actionKind, walk.lo, walk.hi);
    return status;
}

}  // namespace

int16_t ApplyVarTablesOfItem(const UIDRef& story) {
    InterfacePtr<ITableUtils> utils(GetExecutionContextSession(), IID_ITABLEUTILS);
    if (!utils) return 1;
    UIDList found(story.GetDataBase());
    utils->GetStoryTables(story, &found);
    std::vector<UIDRef> tables;
    for (int32_t i = 0; i < found.Length(); ++i) {
        InterfacePtr<ITableAttrAccess> access(InstantiateAs<ITableAttrAccess>(found.GetRef(i)));
        // All tables are looked at before the first is changed, so this failure leaves the story
        // as it was.
        if (!access) return 1;
        if (access->CountAttributes() > 0) tables.push_back(found.GetRef(i));
    }
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(*table));
        if (!model) return 1;
        VarTableAttrRec record;
        const int16_t read = GetVarTableAttrRec(model.get(), &record);
        if (read != 0) return read;
        // An invalid record skips just its table, while a failed read above ends the whole pass.
        if (record.status != 0) continue;
        const int16_t status = EvaluateVarTableRows(utils.get(), model.get(), record);
        if (status != 0) return status;
    }
    return 0;
}
