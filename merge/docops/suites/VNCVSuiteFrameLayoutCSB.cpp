// The frame suite's side on the layout selection: the selected page items
// and the link blocks ('ZVQp') they carry, read through the data-tag
// manager.
#include "CPMUnknown.h"
#include "ILayoutTarget.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "docops/items/ItemLists.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "links/datatags/IVNCVDataTagManager.h"

namespace {

class VNCVSuiteFrameLayoutCSB : public CPMUnknown<IVNCVSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) override {
        items = SelectedItemList();
        NormalizeItemList(&items, keepGroups);
        return 0;
    }

    int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        if (status != 0) return status;
        if (!out) return 0;
        out->loadState = -1;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            void* block = nullptr;
            if (manager->GetVarLinkData(items.GetRef(i), &block) != 0 || !block) continue;
            const int16_t decoded = DecodeVarLinkRecAndFree(block, true, out, 0);
            if (decoded != 0) return decoded;
            out->loadState = 0;
            break;
        }
        SelectItems(items, select);
        return 0;
    }

private:
    UIDList SelectedItemList() const {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
    }
    static void SelectItems(const UIDList& items, int16_t select) {
        if (select == 0) return;
        InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        if (utils) utils->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVSuiteFrameLayoutCSB, 0x1B9D0A);
