/*
 * Decides for each menu item whether it is off, on or checked, and for some also its text.
 * UpdateMenuActionStates builds one StateContext per update and passes each action through
 * ActionStateFor, which tries fixed ID lists, then document, merge and preference rules, then the
 * rules on selection and companion plug-ins, and last the Options menu's entries. Rules return a
 * state and may leave a text key in the context's name. The context also keeps the companions'
 * answers, so that items sharing a companion do not ask it again.
 */
#include "core/actions/ActionStates.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "IBoolData.h"
#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "SessionWorkspace.h"
#include "ViewOptions.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "core/actions/SelectedItems.h"
#include "core/actions/ToolActions.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "batch/IBNXBatchProcessor.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/ItemMarks.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "memory/Handles.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/BarcodeFrames.h"
#include "system/SystemServices.h"
#include "ui/links/LinkDialogActions.h"
#include "engine/run/MergeRun.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

// Checked is the On value 1 with 2 added, so a checked item is also enabled.
constexpr int16_t kActionStateOff = 0, kActionStateOn = 1, kActionStateChecked = 3;
// This value never reaches the list: UpdateMenuActionStates skips the state call for it, which
// leaves the item's state as the list has it.
constexpr int16_t kNoActionState = -1;
constexpr PluginID kStatesPluginPrefix{0x1B9B00};

bool StatesOneOf(uint32_t id, std::initializer_list<uint32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

int16_t StatesChecked(bool on) { return on ? kActionStateChecked : kActionStateOn; }

// The host's view option of the front document, else the application's.
int16_t ViewOptionState() {
    IDocument* front = GetFrontDocument();
    InterfacePtr<IBoolData> option(
        InstantiateAs<IBoolData>(front ? front->GetDocWorkSpace() : GetSessionWorkspace(), IID_IVIEWOPTION));
    // Without the option no state is set, so its absence is not shown as unchecked.
    return option ? StatesChecked(option->Get()) : kNoActionState;
}

bool BatchClientIsThisPlugIn() {
    InterfacePtr<IBNXBatchProcessor> batch(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
    // Without a batch processor the answer is false, which turns the batch items off.
    return batch && batch->IsCurrentClient(kStatesPluginPrefix) != 0;
}

// Sync is enabled unless the current definition asks for row count mode 2.
int16_t SyncDefinitionState() {
    RecordDefinition* definition = nullptr;
    const uint8_t* name = GetCurrentRecordDefinitionName();
    // A missing name or a definition that cannot be found leaves the item on; only a definition
    // that was read can turn it off.
    if (!name || FindRecordDefinition(name, &definition, 0) != 0 || !definition) return kActionStateOn;
    const FlaggedText256& rows = definition->reqRowCount;
    // The first byte is the length, so the text starts one byte later. The comparison is exact:
    // "2" turns the item off, while "02" leaves it on.
    const std::string text(reinterpret_cast<const char*>(rows.text + 1), rows.text[0]);
    return text == "2" ? kActionStateOff : kActionStateOn;
}

int16_t OptionsEntryState(IPMUnknown* component, ActionID action) {
    PMString script, second;
    // Three outcomes: no entry gives no state, an entry with an empty script is off, and one with
    // a script is on.
    if (GetOptionsMenuEntry(component, action, &script, &second) == 0) return kNoActionState;
    return script.IsEmpty() ? kActionStateOff : kActionStateOn;
}


// What one update asks the companion plug-ins: each at most once.
struct CompanionAnswers {
    // The asked flags are kept apart from the results so that an absent companion is remembered
    // too and not asked again for the next item. They last for one update, because the next one
    // starts with a new StateContext.
    bool itemGroupsAsked = false, indexingAsked = false;
    int16_t itemGroups = 0, indexing = 0;
    uint8_t itemGroupFlags[4] = {};
    uint8_t indexingFlags[5] = {};

    const uint8_t* ItemGroups() {
        if (!itemGroupsAsked) {
            itemGroupsAsked = true;
            itemGroups = QueryItemGroupMenuState(&itemGroupFlags[0], &itemGroupFlags[1], &itemGroupFlags[2],
                                                 &itemGroupFlags[3]);
        }
        // Null stands for an absent companion; callers must test it before they index the flags.
        return itemGroups == kCompanionAbsent ? nullptr : itemGroupFlags;
    }
    const uint8_t* Indexing() {
        if (!indexingAsked) {
            indexingAsked = true;
            indexing = QueryTabulonState(&indexingFlags[0], &indexingFlags[1], &indexingFlags[2], &indexingFlags[3],
                                         &indexingFlags[4]);
        }
        return indexing == kCompanionAbsent ? nullptr : indexingFlags;
    }
};

struct StateContext {
    IActiveContext* context;
    bool documentOpen;
    IPMUnknown* component;
    CompanionAnswers companions;
    const char* name = nullptr;  // the item's text, when a rule sets one
};

int16_t Flag(bool on) { return on ? kActionStateOn : kActionStateOff; }

// A link of the active mode at the caret.
bool LinkAtCaret(IActiveContext* context, int32_t start) {
    dbLinkRec link{};
    EngineStatus = GetVarLinkViaTextSuite(context, start, 0, &link, nullptr, nullptr, 0);
    // The handle in the filled record is disposed of here, since only loadState is needed, and
    // that lies in the record itself.
    if (link.auxKey) DisposeHandle(link.auxKey);
    return link.loadState == 0;
}

// The link tools: a text range, a link at the caret, selected cells or
// selected items.
int16_t LinkToolState(uint32_t id, IActiveContext* context) {
    // The kind selects the test: 2 is text, 3 table cells and 5 page items; any other kind gives
    // no state.
    const int16_t kind = GetSelectionSuiteKind(context);
    if (kind == 2) {
        int32_t start = -1, length = -1;
        UIDRef story;
        EngineStatus = GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
        if (length > 0) return kActionStateOn;
        // A positive length has already returned On, so 0 means a bare caret and a negative length
        // no text target. 0x1B9B2A needs a real range; the other IDs accept a caret that stands at
        // a link.
        if (id == 0x1B9B2A || length < 0) return kNoActionState;
        return LinkAtCaret(context, start) ? kActionStateOn : kNoActionState;
    }
    if (kind == 3) {
        GridArea area;
        GetTableCellRangeViaTableSuite(context, &area, 0);
        return area.IsEmpty() ? kNoActionState : kActionStateOn;
    }
    if (kind != 5) return kNoActionState;
    const SelectedPageItems selected = GetSelectedPageItems(context);
    // For this ID a single text frame among the selected items is enough to refuse the whole
    // selection.
    if (id == 0x1B9B11)
        for (int32_t i = 0; i < selected.items.Length(); ++i)
            if (IsTextFrameItem(selected.items.GetRef(i))) return kNoActionState;
    return selected.items.Length() > 0 ? kActionStateOn : kNoActionState;
}

bool IsControlBox(const UIDRef& item) {
    int32_t role = 0;
    // An empty UIDRef has no database, so this test answers for StateItem's "no item" before the
    // kind is looked up.
    return item.GetDataBase() && GetControlBoxKind(item, &role) == 1;
}

bool IsBarcodeFrame(const UIDRef& item) {
    int32_t extra = 0;
    uint8_t second = 0;
    return item.GetDataBase() && CheckBarcodeFrame(item, &extra, &second) != 0;
}

// The item the control-box and bar-code states look at: with the frame
// suite exactly one item, else the first frame of the selected story.
UIDRef StateItem(IActiveContext* context) {
    const SelectedPageItems selected = GetSelectedPageItems(context);
    // With two frames selected the result is an empty UIDRef, which IsControlBox and
    // IsBarcodeFrame both answer with false.
    if (selected.fromFrameSuite) return selected.items.Length() == 1 ? selected.items.GetRef(0) : UIDRef();
    return selected.items.Length() > 0 ? selected.items.GetRef(0) : UIDRef();
}

// The rules that need the selection or a companion plug-in, or
// kNoActionState - 1 when none covers `id`.
constexpr int16_t kNoRule = kNoActionState - 1;
int16_t SelectionOrCompanionState(uint32_t id, StateContext& c) {
    IActiveContext* context = c.context;
    switch (id) {
    case 0x1B9D11:
        // A nonzero probe turns the item off before the palette is asked about.
        if (ProbeRulesModule() != 0) return kActionStateOff;
        return StatesChecked(RulesPaletteShown() != 0);
    case 0x1B9D12:
        if (ProbeCopyFitModule() != 0) return kActionStateOff;
        return StatesChecked(CopyFitPaletteShown());
    case 0x1B9D15: case 0x1B9D16: case 0x1B9D18: case 0x1B9D19: {
        const uint8_t* flags = c.companions.ItemGroups();
        // Maps the ID to its flag, so 0x1B9D18 reads flag 2. When the companion is absent there
        // are no flags and the item stays on.
        const int at = id == 0x1B9D15 ? 0 : id == 0x1B9D16 ? 1 : id == 0x1B9D18 ? 2 : 3;
        return flags ? Flag(flags[at] != 0) : kActionStateOn;
    }
    case 0x1B9D2A: case 0x1B9D2B: case 0x1B9D2D: case 0x1B9D2F: {
        const uint8_t* flags = c.companions.Indexing();
        // Index 2 is left out on purpose: that flag chooses the palette item's text in the next
        // case.
        const int at = id == 0x1B9D2A ? 0 : id == 0x1B9D2B ? 1 : id == 0x1B9D2D ? 3 : 4;
        return flags ? Flag(flags[at] != 0) : kActionStateOn;
    }
    case 0x1B9D2C:
        // The text changes only when the companion answers; otherwise the item keeps the text it
        // has.
        if (const uint8_t* flags = c.companions.Indexing())
            c.name = flags[2] ? "0x1B9D00kVNCVTabulonHidePaletteMenuKey" : "0x1B9D00kVNCVTabulonShowPaletteMenuKey";
        return kActionStateOn;
    case 0x1B9B34: {
        // The text is chosen before the document test, so it follows the modifier key even while
        // the item gets no state.
        c.name = (GetModifierKeys() & kWithoutConvertingModifier) ? "0x1B9B00kVNCVImportXPressTagsWithoutConvertingMenuKey"
                                                          : "0x1B9B00kVNCVImportXPressTagsMenuKey";
        if (!c.documentOpen) return kNoActionState;
        const int16_t kind = GetSelectionSuiteKind(context);
        if (kind == 2) return kActionStateOn;
        // A selection of page items counts only when OneTextFrame finds a frame; the && keeps it
        // from being asked for other kinds.
        return kind == 5 && OneTextFrame(context).GetDataBase() ? kActionStateOn : kNoActionState;
    }
    case 0x1B9B11: case 0x1B9B12: case 0x1B9B2A: case 0x1B9D01:
        return LinkToolState(id, context);
    case 0x1B9D40:
        // The document test comes first, so the selection is not examined when none is open. The
        // state is On either way, and only the text tells create from edit.
        c.name = c.documentOpen && SelectedTableHasAttrRecord(context) ? "0x1B9D00kVNCVVarTableEditMenuKey"
                                                                       : "0x1B9D00kVNCVVarTableCreateMenuKey";
        return kActionStateOn;
    case 0x1B9D41:
        return Flag(c.documentOpen && SelectedTableHasAttrRecord(context));
    case 0x1B9D43:
        c.name = c.documentOpen && SelectedFramesHaveAttrRecord(context) ? "0x1B9D00kVNCVActionFrameEditMenuKey"
                                                                         : "0x1B9D00kVNCVActionFrameCreateMenuKey";
        return kActionStateOn;
    case 0x1B9D44:
        return Flag(c.documentOpen && SelectedFramesHaveAttrRecord(context));
    case 0x1B9D0D:
        c.name = "0x1B9D00kVNCVControlBoxCreateMenuKey";
        // Replaces the create text set above once the selected item proves to be a control box.
        if (c.documentOpen && IsControlBox(StateItem(context))) c.name = "0x1B9D00kVNCVControlBoxEditMenuKey";
        return kActionStateOn;
    case 0x1B9D0E:
        return c.documentOpen && IsControlBox(StateItem(context)) ? kActionStateOn : kNoActionState;
    case 0x1B9D22:
        c.name = "0x1B9D00kVNCVQuadrixCreateMenuKey";
        if (c.documentOpen && IsBarcodeFrame(StateItem(context))) c.name = "0x1B9D00kVNCVQuadrixEditMenuKey";
        return kActionStateOn;
    case 0x1B9D23:
        return c.documentOpen && IsBarcodeFrame(StateItem(context)) ? kActionStateOn : kNoActionState;
    case 0x1B9D0F: case 0x1B9D27: case 0x1B9D3E: case 0x1B9D25: {
        // These four IDs all need one item from the frame suite. 0x1B9D25 asks nothing more, while
        // the branches below add a text or a further refusal for the others.
        if (!c.documentOpen) return kNoActionState;
        const UIDRef item = OneFrameSuiteItem(context);
        if (!item.GetDataBase()) return kNoActionState;
        if (id == 0x1B9D0F) {
            c.name = IsVariableItem(item) ? "0x1B9D00kVNCVUnMarkAsVariableMenuKey" : "0x1B9D00kVNCVMarkAsVariableMenuKey";
        } else if (id == 0x1B9D27) {
            InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
            // This refusal comes before the text is set, so an item that is not a graphic frame
            // leaves the text alone too.
            if (!types || !types->IsGraphicFrame(item)) return kNoActionState;
            c.name = IsPassThruImage(item) ? "0x1B9D00kVNCVUnMarkImageAsPassThruMenuKey"
                                           : "0x1B9D00kVNCVMarkImageAsPassThruMenuKey";
        } else if (id == 0x1B9D3E && IsTextFrameItem(item)) {
            // The other way round from 0x1B9D24 below, which needs a text frame: here a text frame
            // is refused.
            return kNoActionState;
        }
        return kActionStateOn;
    }
    case 0x1B9D24: {
        if (!c.documentOpen) return kNoActionState;
        const UIDRef frame = OneTextFrame(context);
        if (!frame.GetDataBase()) return kNoActionState;
        c.name = IsTaggedDataFrame(frame) ? "0x1B9D00kVNCVVaskelEditDataFrameMenuKey"
                                          : "0x1B9D00kVNCVVaskelTagDataFrameMenuKey";
        return kActionStateOn;
    }
    default:
        return kNoRule;
    }
}

// The first matching rule decides, so an ID placed in an earlier list hides any later rule for it.
// Off and no state are different answers: without a document 0x1B9B15 is turned off, while
// 0x1B9B08 is left as it is.
int16_t ActionStateFor(uint32_t id, StateContext& c) {
    const bool documentOpen = c.documentOpen;
    IPMUnknown* component = c.component;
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
    // The batch items work the other way from the document items: an open document turns them off,
    // and the batch processor is then not asked at all.
    if (id == 0x1B9B16 || id == 0x1B9BAA) return !documentOpen && BatchClientIsThisPlugIn() ? kActionStateOn : kActionStateOff;

    if (id == 0x1B9B0C) return StatesChecked(prefs.highlightDataTags != 0);
    // The sense is reversed: the item is checked when showDataTags is 0.
    if (id == 0x1B9BB3) return StatesChecked(prefs.showDataTags == 0);
    if (id == 0x1B9BA5) return StatesChecked(prefs.linkPanelShowAll != 0);
    if (id == 0x1B9B0B) return documentOpen ? StatesChecked(AreDataTagsDisplayed() != 0) : kNoActionState;
    if (id == 0x1B9D10) return StatesChecked(IsPanelPaletteVisible());
    if (id == 0x1B9BA3) return ViewOptionState();
    if (id == 0x1B9B03) return SyncDefinitionState();
    const int16_t state = SelectionOrCompanionState(id, c);
    // Also passes on kNoActionState, so a rule that covers the ID but sets no state does not fall
    // through to the Options menu.
    if (state != kNoRule) return state;
    return OptionsEntryState(component, ActionID{id});
}

}  // namespace

void UpdateMenuActionStates(IActiveContext* context, IActionStateList* list, IPMUnknown* component) {
    if (!list) return;
    StateContext c{ActionContext(context), GetFrontDocument() != nullptr, component, {}};
    for (int32_t i = 0; i < list->Length(); ++i) {
        // Cleared for each item, or the text of one item would be given to the next.
        c.name = nullptr;
        const int16_t state = ActionStateFor(list->GetNthAction(i).Get(), c);
        // State and text are applied separately because a rule may set one without the other:
        // 0x1B9B34 with no document open gets a text but no state.
        if (state != kNoActionState) list->SetNthActionState(i, state);
        if (c.name) list->SetNthActionName(i, PMString(c.name));
    }
}
