#include "core/actions/ActionStates.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ISession.h"
#include "InterfacePtr.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "batch/IBNXBatchProcessor.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/documents/DocumentQueries.h"
#include "engine/run/MergeRun.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

constexpr int16_t kActionStateOff = 0, kActionStateOn = 1, kActionStateChecked = 3;
constexpr int16_t kNoActionState = -1;
constexpr PluginID kStatesPluginPrefix{0x1B9B00};

bool StatesOneOf(uint32_t id, std::initializer_list<uint32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

int16_t StatesChecked(bool on) { return on ? kActionStateChecked : kActionStateOn; }

bool BatchClientIsThisPlugIn() {
    InterfacePtr<IBNXBatchProcessor> batch(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
    return batch && batch->IsCurrentClient(kStatesPluginPrefix) != 0;
}

// Sync is enabled unless the current definition asks for row count mode 2.
int16_t SyncDefinitionState() {
    RecordDefinition* definition = nullptr;
    const uint8_t* name = GetCurrentRecordDefinitionName();
    if (!name || FindRecordDefinition(name, &definition, 0) != 0 || !definition) return kActionStateOn;
    const FlaggedText256& rows = definition->reqRowCount;
    const std::string text(reinterpret_cast<const char*>(rows.text + 1), rows.text[0]);
    return text == "2" ? kActionStateOff : kActionStateOn;
}

int16_t OptionsEntryState(IPMUnknown* component, ActionID action) {
    PMString script, second;
    if (GetOptionsMenuEntry(component, action, &script, &second) == 0) return kNoActionState;
    return script.IsEmpty() ? kActionStateOff : kActionStateOn;
}

int16_t ActionStateFor(uint32_t id, bool documentOpen, IPMUnknown* component) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (StatesOneOf(id, {0x1B9B00, 0x1B9B0E, 0x1B9B14, 0x1B9B18, 0x1B9B19, 0x1B9B1B, 0x1B9B1C, 0x1B9B1D, 0x1B9B1E,
                   0x1B9B21, 0x1B9B22, 0x1B9B32, 0x1B9BA6, 0x1B9D04, 0x1B9D05, 0x1B9D06, 0x1B9D14, 0x1B9D1B,
                   0x1B9D1E, 0x1B9D20, 0x1B9D28, 0x1B9D29, 0x1B9D3F, 0x1B9D47}) ||
        (id >= 0x1B9D48 && id <= 0x1B9D4B))
        return kActionStateOn;
    if (StatesOneOf(id, {0x1B9B1F, 0x1B9B27, 0x1B9B28, 0x1B9B2D, 0x1B9B2F, 0x1B9B31, 0x1B9D0A, 0x1B9D0B})) return kActionStateOff;
    // Separators and submenu heads.
    if (StatesOneOf(id, {0x1B9B02, 0x1B9B04, 0x1B9B07, 0x1B9B0A, 0x1B9B0D, 0x1B9B0F, 0x1B9B10, 0x1B9B13, 0x1B9B17,
                   0x1B9B1A, 0x1B9B20, 0x1B9B23, 0x1B9BA4, 0x1B9BA7, 0x1B9BAC, 0x1B9C02, 0x1B9D13, 0x1B9D17,
                   0x1B9D1A, 0x1B9D1F, 0x1B9D2E, 0x1B9D3D, 0x1B9D46, 0x1B9D4C, 0x1B9D4D}))
        return kNoActionState;

    if (StatesOneOf(id, {0x1B9B08, 0x1B9B09, 0x1B9B25, 0x1B9B36, 0x1B9D00, 0x1B9D26})) return documentOpen ? kActionStateOn : kNoActionState;
    if (StatesOneOf(id, {0x1B9B15, 0x1B9B2B, 0x1B9C00, 0x1B9C01, 0x1B9C04, 0x1B9D1C, 0x1B9D07}))
        return documentOpen ? kActionStateOn : kActionStateOff;
    if (StatesOneOf(id, {0x1B9BA8, 0x1B9BA9, 0x1B9BAB})) return documentOpen && MergeState.mergingFlag == 0 ? kActionStateOn : kActionStateOff;
    if (id >= 0x1B9D30 && id <= 0x1B9D3C) return documentOpen && IsMergeIdle() ? kActionStateOn : kActionStateOff;
    if (id == 0x1B9D03) return IsMergeIdle() ? kActionStateOn : kActionStateOff;
    if (id == 0x1B9B16 || id == 0x1B9BAA) return !documentOpen && BatchClientIsThisPlugIn() ? kActionStateOn : kActionStateOff;

    if (id == 0x1B9B0C) return StatesChecked(prefs.highlightDataTags != 0);
    if (id == 0x1B9BB3) return StatesChecked(prefs.showDataTags == 0);
    if (id == 0x1B9BA5) return StatesChecked(prefs.linkPanelShowAll != 0);
    if (id == 0x1B9B0B) return documentOpen ? StatesChecked(AreDataTagsDisplayed() != 0) : kNoActionState;
    if (id == 0x1B9D10) return StatesChecked(IsPanelPaletteVisible());
    if (id == 0x1B9B03) return SyncDefinitionState();
    return OptionsEntryState(component, ActionID{id});
}

}  // namespace

void UpdateMenuActionStates(IActiveContext*, IActionStateList* list, IPMUnknown* component) {
    if (!list) return;
    const bool documentOpen = GetFrontDocument() != nullptr;
    for (int32_t i = 0; i < list->Length(); ++i) {
        const int16_t state = ActionStateFor(list->GetNthAction(i).Get(), documentOpen, component);
        if (state != kNoActionState) list->SetNthActionState(i, state);
    }
}
