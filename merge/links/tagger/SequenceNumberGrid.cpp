/*
 * Turns a block of table cells, or a stretch of delimited text, into rows of story ranges. Both
 * builders fill a heap grid and hand it over once it is complete; when they fail midway they free
 * it and leave the caller's pointer null. Some failures return 0, so a caller has to test the
 * pointer as well as the status.
 */
#include "links/tagger/SequenceNumberGrid.h"

#include <new>

#include "ISession.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"

namespace {

constexpr int16_t kGridOutOfMemory = 102;

bool EndsTextCell(char16_t c) { return c == u'\t' || c == 8 || c == u'\r' || c == u'\n'; }

}  // namespace

int16_t BuildSequenceNumberList(ITableModel* table, const GridArea& area, SequenceNumberList** grid, int16_t status) {
    // An incoming error leaves *grid untouched, so the caller's pointer needs a value before the
    // call.
    if (status != 0 || !grid) return status;
    *grid = nullptr;
    InterfacePtr<ITableUtils> utils(GetExecutionContextSession(), IID_ITABLEUTILS);
    if (!table || !utils || area.IsEmpty()) return 0;
    const UIDRef owner = table->GetOwnerItem();
    auto* built = new (std::nothrow) SequenceNumberList;
    if (!built) return kGridOutOfMemory;
    try {
        for (int32_t row = area.topRow; row < area.bottomRow; ++row) {
            SequenceRow& cells = built->emplace_back();
            for (int32_t column = area.leftCol; column < area.rightCol; ++column) {
                if (table->GetGridID(row, column) == ITableModel::kInvalidGridID) {
                    delete built;
                    return 0;
                }
                if (!table->IsAnchor(row, column)) {
                    // The placeholder keeps the later cells of the row at their column index.
                    cells.push_back({0, 0, 0});
                    continue;
                }
                UIDRef story;
                int32_t start = 0, length = 0;
                if (!utils->GetCellTextRange(owner, row, column, true, &story, &start, &length)) {
                    delete built;
                    return 0;
                }
                // The extra 1 takes in the end marker: text at 40 of length 5 gives {40, 46, 1},
                // from which TextLength gets 5 again.
                cells.push_back({start, start + length + 1, 1});
            }
        }
    } catch (const std::bad_alloc&) {
        delete built;
        return kGridOutOfMemory;
    }
    *grid = built;
    return 0;
}

int16_t BuildTextSequenceNumberList(ITextModel* text, int32_t start, int32_t length, SequenceNumberList** grid,
                                    int16_t status) {
    if (status != 0 || !grid) return status;
    *grid = nullptr;
    int32_t threadStart = 0, threadLength = 0;
    if (!text || length < 0 || start < 0 || start + length > text->TotalLength() ||
        !text->GetStoryThreadSpan(start, &threadStart, &threadLength)) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
        return 0;
    }
    auto* built = new (std::nothrow) SequenceNumberList;
    if (!built) return kGridOutOfMemory;
    try {
        SequenceRow row;
        int32_t cellStart = start;
        for (int32_t at = start; at < start + length; ++at) {
            // Cell texts of anchored tables lie in threads of their own.
            if (at < threadStart || at >= threadStart + threadLength) continue;
            const char16_t c = text->GetChar(at);
            if (!EndsTextCell(c)) continue;
            // For "A", TAB, "B", CR starting at 10 the row becomes {10, 12, 9}, {12, 14, 13}.
            row.push_back({cellStart, at + 1, c});
            cellStart = at + 1;
            if (c == u'\r' || c == u'\n') {
                built->push_back(std::move(row));
                // A moved-from vector has no specified content, so it is emptied before the next
                // row uses it.
                row.clear();
            }
        }
        // Text after the last end character forms a cell without a mark; a range that stops right
        // after a TAB adds no empty cell.
        if (cellStart < start + length) row.push_back({cellStart, start + length, 0});
        if (!row.empty()) built->push_back(std::move(row));
    } catch (const std::bad_alloc&) {
        delete built;
        return kGridOutOfMemory;
    }
    *grid = built;
    return 0;
}

void FreeSequenceNumberList(SequenceNumberList** grid) {
    if (!grid) return;
    delete *grid;
    *grid = nullptr;
}
