// The concrete table selection: a table and an area of its cells, and the
// text selected inside that table's cells as its text focus.
#include "CPMUnknown.h"
#include "ISession.h"
#include "ITableTarget.h"
#include "ITableUtils.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SelectionParts.h"

namespace host::ui {
namespace {

class TableTarget : public CPMUnknown<ITableTarget>, public TablePart {
public:
    using CPMUnknown::CPMUnknown;
    ITableModel* QueryModel() const override { return table_.ExistsInDB() ? InstantiateAs<ITableModel>(table_) : nullptr; }
    GridArea GetRange() const override { return table_.ExistsInDB() ? area_ : GridArea(); }

    void SetCells(const UIDRef& table, const GridArea& area) override {
        table_ = table;
        area_ = area;
    }
    UIDRef Table() const override { return table_; }

private:
    UIDRef table_;
    GridArea area_;
};

// The session's text selection seen from the table selection: it has a
// focus only while the selected text lies in a cell of the selected table,
// and setting it sets the session's text selection.
class TableTextTarget : public CPMUnknown<ITextTarget>, public TextPart {
public:
    using CPMUnknown::CPMUnknown;

    bool HasTextFocus() const override {
        InterfacePtr<ITextTarget> text(Text());
        InterfacePtr<ITableTarget> cells(this, IID_ITABLETARGET);
        auto* table = dynamic_cast<const TablePart*>(cells.get());
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        if (!text || !text->HasTextFocus() || !table || !tables || !table->Table().ExistsInDB()) return false;
        return tables->GetTableAt(text->GetStory(), text->GetStart()) == table->Table();
    }
    UIDRef GetStory() const override { return HasTextFocus() ? Text()->GetStory() : UIDRef::gNull; }
    int32_t GetStart() const override { return HasTextFocus() ? Text()->GetStart() : 0; }
    int32_t GetLength() const override { return HasTextFocus() ? Text()->GetLength() : 0; }
    ITextModel* QueryTextModel() const override { return HasTextFocus() ? Text()->QueryTextModel() : nullptr; }
    bool HoldsTable() const override { return HasTextFocus() && Text()->HoldsTable(); }

    void SetText(const UIDRef& story, int32_t start, int32_t length) override {
        InterfacePtr<ITextTarget> text(Text());
        if (auto* part = dynamic_cast<TextPart*>(text.get())) part->SetText(story, start, length);
    }

private:
    InterfacePtr<ITextTarget> Text() const {
        return InterfacePtr<ITextTarget>(SessionSelectionPart(SelectionPart::kText), IID_ITEXTTARGET);
    }
};

REGISTER_IMPLEMENTATION(TableTarget, kTableTargetImpl.Get());
REGISTER_IMPLEMENTATION(TableTextTarget, kTableTextTargetImpl.Get());

}  // namespace
}  // namespace host::ui
