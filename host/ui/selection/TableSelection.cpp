// The concrete table selection: a table and an area of its cells.
#include "CPMUnknown.h"
#include "ITableTarget.h"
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

REGISTER_IMPLEMENTATION(TableTarget, kTableTargetImpl.Get());

}  // namespace
}  // namespace host::ui
