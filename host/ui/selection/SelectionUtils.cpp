// The session's selection utilities: select cells, page items or text from
// code, through the concrete parts of the session's selection.
#include <algorithm>

#include "CPMUnknown.h"
#include "IActiveContext.h"
#include "ILayoutTarget.h"
#include "ILayoutUtils.h"
#include "ILayoutViewInvalidate.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextSelection.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SelectionParts.h"
#include "Tables.h"

namespace host::ui {
namespace {

// Turns requests from code into a change of one selection part. For cells and page items it checks
// the arguments, works out the new selection, writes it through the part's host-private setter and
// then sends the change notice; a refused request returns before the write, so the old selection
// stays. Text goes through the text part's own selection interface, which stores and notifies by
// itself, and deselecting goes to the selection manager. The parts are fetched from the session on
// each call.
class SelectionUtils : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ITableTarget* QueryActiveTableTarget() const override {
        IPMUnknown* part = SessionSelectionPart(SelectionPart::kTable);
        if (!PartSelects(SelectionPart::kTable, part)) return nullptr;
        return static_cast<ITableTarget*>(part->QueryInterface(IID_ITABLETARGET));
    }
    bool SelectTableArea(const UIDRef& table, const GridArea& area, SelectionMode mode, int32_t reserved1,
                         int32_t reserved2) override {
        const TableModelImpl* model = FindTable(table.GetDataBase(), table.GetUID());
        if (!model || reserved1 != 0 || reserved2 != 0) return false;
        InterfacePtr<ITableTarget> target(SessionSelectionPart(SelectionPart::kTable), IID_ITABLETARGET);
        auto* current = dynamic_cast<TablePart*>(target.get());
        if (!current) return false;
        GridArea wanted = area;
        // Adding extends an area of the same table. For another table, or with nothing selected,
        // kAdd acts as a replacement.
        if (mode == kAdd && current->Table() == table && !target->GetRange().IsEmpty()) {
            const GridArea had = target->GetRange();
            // The result is the rectangle around both areas, with the cells between them. Ends are
            // exclusive, so rows 0 to 1 and rows 3 to 4 become rows 0 to 4, which takes in rows 1
            // and 2.
            wanted = GridArea(std::min(had.topRow, area.topRow), std::min(had.leftCol, area.leftCol),
                              std::max(had.bottomRow, area.bottomRow), std::max(had.rightCol, area.rightCol));
        }
        const GridArea cells = WholeCells(*model, wanted);
        if (cells.IsEmpty()) return false;
        current->SetCells(table, cells);
        NoteSelectionChanged(SelectionPart::kTable);
        return true;
    }
    bool SelectPageItems(const UIDList& items, SelectionMode mode, int32_t reserved1, int32_t reserved2) override {
        IDataBase* db = items.GetDataBase();
        if (items.IsEmpty() || !db || !IsLiveDataBase(db) || reserved1 != 0 || reserved2 != 0) return false;
        // One invalid UID refuses the whole list, before the selection is touched.
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!db->IsValidUID(items.At(i))) return false;
        InterfacePtr<ILayoutTarget> target(SessionSelectionPart(SelectionPart::kLayout), IID_ILAYOUTTARGET);
        auto* part = dynamic_cast<LayoutPart*>(target.get());
        if (!part) return false;
        UIDList wanted = items;
        if (mode == kAdd) {
            UIDList had = target->GetItemList(ILayoutTarget::kStandardFilters);
            // A UID list belongs to one database, so items of another one replace the old
            // selection even with kAdd.
            if (had.GetDataBase() == db) {
                // Keeps the old order and skips what is already there: 4, 7 plus 7, 9 gives 4, 7,
                // 9.
                for (int32_t i = 0; i < items.Length(); ++i)
                    if (!had.Contains(items.At(i))) had.Append(items.At(i));
                wanted = had;
            }
        }
        part->SetItems(wanted);
        NoteSelectionChanged(SelectionPart::kLayout);
        return true;
    }
    bool SelectTextRange(const UIDRef& story, int32_t start, int32_t length) override {
        InterfacePtr<ITextSelection> select(SessionSelectionPart(SelectionPart::kText), IID_ITEXTSELECTION);
        InterfacePtr<ITextModel> model(story.ExistsInDB() ? InstantiateAs<ITextModel>(story) : nullptr);
        // Subtracting avoids the overflow that start + length could have. With 10 characters,
        // start 8 and length 3, 8 > 7 refuses the range, whereas SelectText on its own would clip
        // it.
        if (!select || !model || start < 0 || length < 0 || start > model->TotalLength() - length) return false;
        return select->SelectText(story, start, start + length, 0, nullptr);
    }
    void DeselectAll() override {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
        if (selection) selection->DeselectAll();
    }

    ILayoutControlData* QueryFrontLayoutView() const override {
        InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
        return layout ? layout->QueryFrontLayoutView() : nullptr;
    }
    void InvalidateFrontLayoutView() override {
        InterfacePtr<ILayoutControlData> view(QueryFrontLayoutView());
        InterfacePtr<ILayoutViewInvalidate> invalidate(view, IID_ILAYOUTVIEWINVALIDATE);
        if (invalidate) invalidate->Invalidate();
    }

private:
    // `area` clipped to the grid and widened until no merged cell crosses its edge.
    static GridArea WholeCells(const TableModelImpl& model, GridArea area) {
        // Clipping comes first, so an area wholly outside the grid ends up empty and is not
        // widened to some cell.
        area.topRow = std::max(area.topRow, 0);
        area.leftCol = std::max(area.leftCol, 0);
        area.bottomRow = std::min(area.bottomRow, model.GetRows().count);
        area.rightCol = std::min(area.rightCol, model.GetColumnCount());
        if (area.IsEmpty()) return GridArea();
        // Taking in one cell can reach another that this pass has already gone by, so passes
        // repeat until one changes nothing. Take row 0, columns 0 to 2, and a cell over rows 0 to
        // 2 in column 0: the area grows to rows 0 to 2, and may now cut a cell in row 1 over
        // columns 1 to 3, which widens it to column 3.
        for (bool grown = true; grown;) {
            grown = false;
            for (const TableCell& cell : model.Cells()) {
                const GridArea& c = cell.area;
                // With exclusive ends, areas that merely share an edge do not touch.
                const bool touches = c.topRow < area.bottomRow && area.topRow < c.bottomRow &&
                                     c.leftCol < area.rightCol && area.leftCol < c.rightCol;
                if (!touches) continue;
                const GridArea grownArea(std::min(area.topRow, c.topRow), std::min(area.leftCol, c.leftCol),
                                         std::max(area.bottomRow, c.bottomRow), std::max(area.rightCol, c.rightCol));
                if (!(grownArea == area)) {
                    area = grownArea;
                    grown = true;
                }
            }
        }
        return area;
    }
};

REGISTER_IMPLEMENTATION(SelectionUtils, kSelectionUtilsImpl.Get());

}  // namespace
}  // namespace host::ui
