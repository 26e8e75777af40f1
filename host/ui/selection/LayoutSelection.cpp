// The concrete layout selection: the selected page items.
#include "CPMUnknown.h"
#include "IDataBase.h"
#include "ILayoutTarget.h"
#include "PlugInRegistration.h"
#include "SelectionParts.h"

namespace host::ui {
namespace {

// Holds the selected items as one UID list and checks it on reading, because items or their whole
// database may go away after the list was set.
class LayoutTarget : public CPMUnknown<ILayoutTarget>, public LayoutPart {
public:
    using CPMUnknown::CPMUnknown;

    UIDList GetItemList(Filter filter) const override {
        IDataBase* db = items_.GetDataBase();
        if (!db || !IsLiveDataBase(db)) return UIDList();
        // Unfiltered, the list comes back as it was set, including UIDs that are no longer valid.
        if (filter == kNoFilters) return items_;
        UIDList out(db);
        for (int32_t i = 0; i < items_.Length(); ++i)
            if (db->IsValidUID(items_.At(i))) out.Append(items_.At(i));
        return out;
    }
    void SetItems(const UIDList& items) override { items_ = items; }

private:
    UIDList items_;
};

REGISTER_IMPLEMENTATION(LayoutTarget, kLayoutTargetImpl.Get());

}  // namespace
}  // namespace host::ui
