/*
 * Runs the dialog that edits a record definition's variable links, one record at a time.
 * VariableLinksEdit holds the loaded record and the static dialog state holds the list's names, so
 * a list row is turned into a record by name. Moving to another row, and the commands that work on
 * records, first write the widgets back through StoreVarLinksRecord, which also saves the
 * definition. Edits therefore reach the definition while the dialog is open, and both closing
 * paths report the change flag to the opener. After most widget changes UpdateVarLinksStates works
 * out anew what is enabled and shown.
 */
#include "ui/links/VariableLinksDialog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "SDKFileOpenChooser.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/CoreGlobals.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/TextChecks.h"
#include "dialogs/WidgetValues.h"
#include "docops/text/KeywordLinkNames.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/sources/DataSourceModules.h"
#include "records/utilities/UserRecordName.h"
#include "strings/PMStringConversions.h"
#include "ui/data/DefinitionNameWithDocument.h"
#include "ui/links/LinkOptionsDialog.h"
#include "ui/links/VariableLinkForm.h"
#include "ui/links/VariableLinksDialogIDs.h"
#include "ui/widgets/RGBColorNames.h"

// The record on screen together with its name. An empty name means that no record is loaded, and
// StoreVarLinksRecord then refuses to write.
ExtractionRecordEdit VariableLinksEdit{};
// Borrowed from the caller of OpenVariableLinksDialog and set only while that call runs. It may be
// null, so both closing methods test it first.
int16_t* VariableLinksOpenerFlag = nullptr;

namespace {

// Lives in a function static and so outlasts the dialog; InitializeDialogFields has to reset it at
// each opening.
struct VarLinksDialogState {
    // Combined into the opener's flag on OK and on cancel. The link options dialog also gets its
    // address, so its type must stay what LinkOptionsOpenerFlag points to.
    int16_t changed = 0;
    std::vector<std::string> rows;  // the record names, in list order
};
VarLinksDialogState& VarLinks() {
    static VarLinksDialogState state;
    return state;
}

// --- filling -------------------------------------------------------------

void FillVarLinksList(IPMUnknown* owner) {
    VarLinksDialogState& state = VarLinks();
    // The names and the list widget are emptied and refilled together, because an index into one
    // is used as an index into the other.
    state.rows.clear();
    BNXListBoxHelper list = VarLinksList(owner);
    list.RemoveAllElements();
    for (const VariableLinkRow& row : VariableLinkRows(VarLinksDefinition())) {
        // The count before the add is the index of the row about to be appended: with three rows
        // present, the new one is row 3, and its flags and icon are set there.
        const int32_t at = list.GetElementCount();
        list.AddElement(PMString(row.name.c_str(), PMString::kNoTranslate), kVarLinksRowName, -1);
        list.SetElementText(PMString(row.flags.c_str(), PMString::kNoTranslate), kVarLinksRowFlags, at, false);
        list.SetElementChildRsrcID(VarLinksRsrc(row.icon), kVarLinksRowIcon, at);
        state.rows.push_back(row.name);
    }
}

// Entry 0 is the none item, so field i of the definition sits at entry i + 1. Selecting entry 0
// elsewhere in the dialog therefore means no field.
void FillVarLinksFieldPopup(const IPanelControlData* panel, const RecordDefinition* definition) {
    ClearDropDownList(panel, kVarLinksFieldPopup);
    AddDropDownItemKey(panel, kVarLinksFieldPopup, kVarLinksNoneItemKey, 0, false);
    // The first empty name ends the field list. Without a definition the loop does not run and the
    // none item is the sole choice.
    for (int32_t i = 0; definition && i < kMaxFieldEntries && definition->fieldName[i].name[0] != 0; ++i)
        AddDropDownItemPStr(panel, kVarLinksFieldPopup, definition->fieldName[i].name, IStringListControlData::kEnd,
                            false);
    SelectDropDownItem(panel, kVarLinksFieldPopup, 0);
}

// Stores the record on screen; false when there is none or the store failed.
bool StoreVarLinksRecord(IPMUnknown* owner, const IPanelControlData* panel) {
    ExtractionRecordEdit& edit = VariableLinksEdit;
    if (edit.name[0] == 0) return false;
    // The widgets are read straight into the shared block, so it holds the values on screen even
    // when the put below fails.
    ReadVarLinksWidgets(owner, panel, &edit.record);
    edit.action = kEditPut;
    // A nonzero return is a failure; the definition is then not saved and callers that test the
    // result stop.
    if (EditCurrentExtractionRecord(&edit, 0) != 0) return false;
    SaveRecordDefinitionSlug(0);
    return true;
}

// Gives the first row with exactly this name, or -1. Callers must test for -1 before they use it
// as a list index.
int32_t VarLinksRowOf(const std::string& name) {
    const std::vector<std::string>& rows = VarLinks().rows;
    const auto it = std::find(rows.begin(), rows.end(), name);
    return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
}

void UpdateVarLinksStates(IPMUnknown* owner, const IPanelControlData* panel);

// Loads the record named in the edit block (the first row when it is empty).
// Loads and shows the record `requested` (empty: the first row); false,
// with the widgets and the edit block as they were, when it is not found.
bool LoadVarLinksNamed(IPMUnknown* owner, const IPanelControlData* panel, const std::string& requested) {
    const std::vector<std::string>& rows = VarLinks().rows;
    // Names are looked up against a filled list, so FillVarLinksList must have run before any
    // load.
    if (rows.empty()) return false;
    // The lookup works on a block of its own, and VariableLinksEdit is replaced only once the
    // record was found. That is what keeps the old record intact after a failure.
    ExtractionRecordEdit load{};
    VarLinksSetPStr(load.name, requested.empty() ? rows.front() : requested, sizeof load.name);
    load.action = kEditGet;
    // Two things can go wrong: the call itself (its return value) and the lookup (`result`). Both
    // must be 0 before the record is used.
    if (EditCurrentExtractionRecord(&load, 0) != 0 || load.result != 0) return false;
    ExtractionRecordEdit& edit = VariableLinksEdit;
    // The block takes the new name before the row is selected, so a list notice for that row would
    // find it already loaded and leave Update early.
    edit = load;
    const int32_t row = VarLinksRowOf(VarLinksPStr(edit.name));
    if (row >= 0) VarLinksList(owner).SelectElement(row, false);
    ShowVarLinksRecord(owner, panel, edit.record);
    UpdateVarLinksStates(owner, panel);
    return true;
}

// Loads the record the edit block names. When there is none of that name,
// nothing is shown and the block is left without a name, so that no store
// makes a record of the widgets' defaults under a name the user never chose.
void LoadVarLinksRecord(IPMUnknown* owner, const IPanelControlData* panel) {
    if (!LoadVarLinksNamed(owner, panel, VarLinksPStr(VariableLinksEdit.name)))
        std::memset(VariableLinksEdit.name, 0, sizeof VariableLinksEdit.name);
}

// Unlike LoadVarLinksRecord, this keeps the name in the block when the record is not found, so the
// record loaded before stays current and can still be stored.
void LoadVarLinksByName(IPMUnknown* owner, const IPanelControlData* panel, const std::string& name) {
    LoadVarLinksNamed(owner, panel, name);
}

// --- widget states -------------------------------------------------------

int32_t VarLinksPicturePositionIcon(int32_t entry) {
    // Entries 0 to 4 have consecutive icons, so entry 3 gives 20343. Entry 8 has its own icon, and
    // anything else, a missing selection of -1 included, falls back to 20338.
    if (entry >= 0 && entry <= 4) return 20340 + entry;
    return entry == 8 ? 20339 : 20338;
}

// Recognises the function by its displayed text, not its position: the chosen item and each known
// key are both translated before they are compared. Entry 0 and no selection count as no function.
bool VarLinksIsCounterFunction(const IPanelControlData* panel) {
    if (GetDropDownSelection(panel, kVarLinksFunctionPopup) <= 0) return false;
    PMString chosen;
    int32_t index = -1;
    GetDropDownItemText(chosen, panel, kVarLinksFunctionPopup, &index);
    chosen.Translate();
    for (const char* key : kVarLinksCounterFunctions)
        if (chosen == VarLinksTranslated(key)) return true;
    return false;
}

// Derives the states from the widgets, not from the stored record, so it can run after any change
// and before a store. Branches of Update that set widgets must do so before it runs.
void UpdateVarLinksStates(IPMUnknown* owner, const IPanelControlData* panel) {
    EnableWidget(panel, kVarLinksPrefix, IsWidgetOn(panel, kVarLinksPrefixOn) ? 1 : 0);
    EnableWidget(panel, kVarLinksSuffix, IsWidgetOn(panel, kVarLinksSuffixOn) ? 1 : 0);
    SetWidgetRsrcID(panel, kVarLinksLockIcon, VarLinksRsrc(IsWidgetOn(panel, kVarLinksLocked) ? 20109 : 20111));
    const int32_t nodata = GetDropDownSelection(panel, kVarLinksNoDataPopup);
    // The no-data choice opens at most one companion: entry 3 the replacement text, entry 2 the
    // delete-line drop-down.
    EnableWidget(panel, kVarLinksNoDataText, nodata == 3 ? 1 : 0);
    EnableWidget(panel, kVarLinksDeleteLinePopup, nodata == 2 ? 1 : 0);
    const int16_t missing = GetDropDownSelection(panel, kVarLinksMissingAsset) == 3 ? 1 : 0;
    EnableWidget(panel, kVarLinksMissingAssetText, missing);
    EnableWidget(panel, kVarLinksMissingAssetButton, missing);
    SetWidgetRsrcID(panel, kVarLinksPicturePositionIcon,
                    VarLinksRsrc(VarLinksPicturePositionIcon(GetDropDownSelection(panel, kVarLinksPicturePosition))));

    const int32_t type = GetDropDownSelection(panel, kVarLinksTypePopup);
    EnableWidget(panel, kVarLinksImportFilterPopup, type == 0 ? 1 : 0);
    EnableWidget(panel, kVarLinksImportFilterLabel, type == 0 ? 1 : 0);
    // The colour widgets need both the data tag marker preference and a link type of 0 or 2.
    const int16_t colors = AppPrefs().showDataTagMarkers != 0 && (type == 0 || type == 2) ? 1 : 0;
    for (WidgetID id : {kVarLinksColorPopup, kVarLinksColorSwatch, kVarLinksColorLabel}) EnableWidget(panel, id, colors);

    // The three sources use separate drop-downs, and the mode decides which pair is visible. Since
    // a mode has one value, at most one pair shows.
    const int16_t mode = VarLinksAccessMode(VarLinksDefinition());
    for (WidgetID id : {kVarLinksFieldPopup, kVarLinksFieldLabel}) ShowWidget(panel, id, mode == kAccessDataFile ? 1 : 0);
    for (WidgetID id : {kVarLinksSqlPopup, kVarLinksSqlLabel}) ShowWidget(panel, id, mode == kAccessSqlModule ? 1 : 0);
    for (WidgetID id : {kVarLinksReqPopup, kVarLinksReqLabel}) ShowWidget(panel, id, mode == kAccessHttpModule ? 1 : 0);

    const bool keyword = MatchKeywordLink(UntranslatedPStr(VariableLinksEdit.name)) == 1;
    // A chosen function counts only while panel 0 is showing. A choice left in that drop-down does
    // not block the field when another panel is up.
    const bool function = GetDropDownSelection(panel, kVarLinksFunctionPopup) > 0 && VarLinksShownPanel(owner) == 0;
    const bool noField = keyword || type == kVarLinksNoFieldType || function;
    for (WidgetID id : {kVarLinksFieldPopup, kVarLinksFieldLabel, kVarLinksLocked})
        EnableWidget(panel, id, noField ? 0 : 1);
    // Disabling alone would leave the old field selected, and the next read of the widgets could
    // still pick it up, so the choice goes back to the none item.
    if (noField) SelectDropDownItem(panel, kVarLinksFieldPopup, 0);

    const int32_t format = GetDropDownSelection(panel, kVarLinksFormatPopup);
    const std::vector<VarLinksBarcodeFormat>& formats = VarLinksFormats();
    // Guards the indexing below: with no selection, or an entry past the formats, the option and
    // size widgets are simply disabled.
    const bool known = format >= 0 && format < static_cast<int32_t>(formats.size());
    EnableWidget(panel, kVarLinksFormatOption, known && formats[format].optionEnabled ? 1 : 0);
    for (WidgetID id : {kVarLinksFormatSize, kVarLinksFormatSizeLabel})
        EnableWidget(panel, id, known && formats[format].dropDownEnabled ? 1 : 0);
    const int16_t counter = VarLinksIsCounterFunction(panel) ? 1 : 0;
    for (WidgetID id : {kVarLinksFunctionOption, kVarLinksFunctionOptionLabel}) ShowWidget(panel, id, counter);

    // The row's flags follow what the widgets show.
    const int32_t row = VarLinksRowOf(VarLinksPStr(VariableLinksEdit.name));
    // No row matches while the block has no name, and then there is nothing in the list to
    // refresh.
    if (row >= 0) {
        // Reads into a copy, so the list can preview the flags and icon while VariableLinksEdit
        // keeps its values until a store.
        ExtractionRecord shown = VariableLinksEdit.record;
        ReadVarLinksWidgets(owner, panel, &shown);
        BNXListBoxHelper list = VarLinksList(owner);
        list.SetElementText(PMString(VariableLinkFlagsText(shown, VarLinksDefinition()).c_str(), PMString::kNoTranslate),
                            kVarLinksRowFlags, row, false);
        list.SetElementChildRsrcID(VarLinksRsrc(VarLinksIcon(shown)), kVarLinksRowIcon, row);
    }
}

// --- commands ------------------------------------------------------------

void ChangedVarLinks() { VarLinks().changed = 1; }

void NewVarLinksRecord(IPMUnknown* owner, const IPanelControlData* panel, bool duplicate) {
    // Stored first so that edits to the current record are kept and a duplicate starts from what
    // is on screen. The result is ignored because a new record can be made even when none is
    // loaded.
    StoreVarLinksRecord(owner, panel);
    PStr255 name = {0}, field = {0}, function = {0};
    if (duplicate) {
        if (VariableLinksEdit.name[0] == 0) return;
        // A Pascal string keeps its length in byte 0, so a name of 5 characters needs 6 bytes
        // copied.
        std::memcpy(name, VariableLinksEdit.name, VariableLinksEdit.name[0] + 1u);
        std::memcpy(field, VariableLinksEdit.record.field, VariableLinksEdit.record.field[0] + 1u);
        std::memcpy(function, VariableLinksEdit.record.dataFunctionName,
                    VariableLinksEdit.record.dataFunctionName[0] + 1u);
    } else {
        CopyPMStringToPStr(VarLinksTranslated("0x1B9B00kVNCVUntitledStringKey"), name, kVarLinksMaxName);
    }
    // Preset to cancelled, so a name dialog that returns without setting it creates nothing.
    uint8_t cancelled = 1;
    if (RunUserRecordNameDialog(kUserRecordLink, name, &cancelled, field, function) != 0 || cancelled) return;
    // Lowering the length byte is enough to shorten the name; the characters past it are no longer
    // part of the string.
    name[0] = std::min<uint8_t>(name[0], kVarLinksMaxName);
    // The none entry of the name dialog is no function.
    if (VarLinksPStr(function) == VarLinksTranslatedBytes(kVarLinksNoneItemKey)) function[0] = 0;
    ExtractionRecord record{};
    if (duplicate) {
        record = VariableLinksEdit.record;
    } else {
        // The preference holds the raw bytes of a whole edit block, as SetVarLinksDefault writes
        // them. They are copied into a real block first, and only its record is used.
        ExtractionRecordEdit defaults{};
        std::memcpy(&defaults, AppPrefs().defaultLinkTemplate, sizeof defaults);
        record = defaults.record;
    }
    // Name, field and function are overwritten after the copy, since the source record or the
    // template brings its own.
    VarLinksSetPStr(record.name, VarLinksPStr(name), sizeof record.name);
    std::memset(record.field, 0, sizeof record.field);
    std::memset(record.dataFunctionName, 0, sizeof record.dataFunctionName);
    VarLinksSetPStr(record.dataFunctionName, VarLinksPStr(function).substr(0, kVarLinksMaxName),
                    sizeof record.dataFunctionName);
    // Field and function exclude each other, and the function wins: with both given, the record
    // gets the function and the none text as its field.
    if (field[0] != 0 && function[0] == 0)
        VarLinksSetPStr(record.field, VarLinksPStr(field).substr(0, kVarLinksMaxName), sizeof record.field);
    else
        VarLinksSetPStr(record.field, VarLinksTranslatedBytes(kVarLinksDefaultNoneKey), sizeof record.field);
    // VariableLinkFlagsText counts a function only for type 0, so a duplicate that is given one
    // becomes type 0 whatever its source was.
    if (duplicate && function[0] != 0) record.type = 0;
    ExtractionRecordEdit store{};
    std::memcpy(store.name, record.name, sizeof store.name);
    store.record = record;
    store.action = kEditPut;
    // On failure the list, the loaded record and the change flag stay as they were.
    if (EditCurrentExtractionRecord(&store, 0) != 0) return;
    SaveRecordDefinitionSlug(0);
    // The list must be refilled before the load, which looks up the new name's row in it to select
    // it.
    FillVarLinksList(owner);
    LoadVarLinksByName(owner, panel, VarLinksPStr(name));
    ChangedVarLinks();
}

void DeleteVarLinksRecord(IPMUnknown* owner, const IPanelControlData* panel) {
    StoreVarLinksRecord(owner, panel);
    const std::string name = VarLinksPStr(VariableLinksEdit.name);
    if (name.empty()) return;
    // The last record cannot be deleted, so this command leaves at least one in the definition.
    if (VarLinksRecordCount(VarLinksDefinition()) <= 1) {
        ShowErrorAlert(nullptr, 92);
        return;
    }
    PStr255 question = {0}, tail = {0};
    GetMessagePStr(question, 10);
    GetMessagePStr(tail, 11);
    std::string text = VarLinksPStr(question) + name + VarLinksPStr(tail);
    PStr255 asked = {0};
    // Question, name and tail together can exceed what a Pascal string holds, so the buffer's
    // capacity is passed along.
    VarLinksSetPStr(asked, text, sizeof asked);
    if (!AskAbortOrContinue(asked, false, 2)) return;
    // Taken before the refill, because the name is no longer in the list afterwards.
    const int32_t row = VarLinksRowOf(name);
    ExtractionRecordEdit remove{};
    std::memcpy(remove.name, VariableLinksEdit.name, sizeof remove.name);
    remove.action = kEditDelete;
    if (EditCurrentExtractionRecord(&remove, 0) != 0) return;
    SaveRecordDefinitionSlug(0);
    FillVarLinksList(owner);
    const std::vector<std::string>& rows = VarLinks().rows;
    // Cleared before the next load. Should that load fail, the old name would otherwise remain,
    // and the next store would bring the deleted record back.
    std::memset(VariableLinksEdit.name, 0, sizeof VariableLinksEdit.name);
    if (!rows.empty()) {
        // Picks the row that moved into the gap, or the new last one. Deleting row 1 of 5 selects
        // row 1 again; deleting row 4 leaves 4 rows and selects min(4, 3) = 3. An unknown row (-1)
        // becomes 0.
        const int32_t next = std::min<int32_t>(std::max(row, 0), static_cast<int32_t>(rows.size()) - 1);
        LoadVarLinksByName(owner, panel, rows[next]);
    }
    ChangedVarLinks();
}

void ApplyVarLinksToAll(IPMUnknown* owner, const IPanelControlData* panel) {
    // Asked before the store, so declining leaves even the record on screen unwritten.
    if (!AskAbortOrContinueKey("0x1B9B00kVNCVVariableLinksApplyToAllConfirmationMessageStringKey", false, 2)) return;
    if (!StoreVarLinksRecord(owner, panel)) return;
    const ExtractionRecord shown = VariableLinksEdit.record;
    BNXListBoxHelper list = VarLinksList(owner);
    const std::vector<std::string> rows = VarLinks().rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ExtractionRecordEdit edit{};
        VarLinksSetPStr(edit.name, rows[i], sizeof edit.name);
        edit.action = kEditGet;
        // A row whose record cannot be read is skipped and the others still get the values.
        if (EditCurrentExtractionRecord(&edit, 0) != 0 || edit.result != 0) continue;
        // Everything is taken from the record on screen except the name and the field, which stay
        // each record's own. The record on screen is among the rows and is rewritten with its own
        // values.
        ExtractionRecord copy = shown;
        std::memcpy(copy.name, edit.record.name, sizeof copy.name);
        std::memcpy(copy.field, edit.record.field, sizeof copy.field);
        edit.record = copy;
        edit.action = kEditPut;
        // A failed put ends the loop, but the records written before it keep their new values and
        // are still saved below.
        if (EditCurrentExtractionRecord(&edit, 0) != 0) break;
        list.SetElementChildRsrcID(VarLinksRsrc(VarLinksIcon(copy)), kVarLinksRowIcon, static_cast<int32_t>(i));
    }
    SaveRecordDefinitionSlug(0);
    ChangedVarLinks();
}

void SetVarLinksDefault(IPMUnknown* owner, const IPanelControlData* panel) {
    if (!StoreVarLinksRecord(owner, panel)) return;
    // Reloaded so that the template is taken from the record as the definition returns it, not
    // from the widgets.
    LoadVarLinksRecord(owner, panel);
    VNCVAppPrefsRec& prefs = AppPrefs();
    // Zeroed first so that no bytes of an older template remain after the block. The template is a
    // raw copy, so changing the layout of ExtractionRecordEdit changes how saved preferences are
    // read.
    std::memset(prefs.defaultLinkTemplate, 0, sizeof prefs.defaultLinkTemplate);
    static_assert(sizeof(ExtractionRecordEdit) <= sizeof prefs.defaultLinkTemplate);
    std::memcpy(prefs.defaultLinkTemplate, &VariableLinksEdit, sizeof VariableLinksEdit);
    WriteAppPrefs();
}

void OpenVarLinksOptions(IPMUnknown* owner, const IPanelControlData* panel) {
    // The options dialog edits the block itself, so the widgets must be in it first; without a
    // loaded record there is nothing to edit.
    if (!StoreVarLinksRecord(owner, panel)) return;
    // Both pointers are lent for the duration of the modal call and cleared right after it, so
    // nothing can use them once the dialog is closed.
    LinkOptionsEdit = &VariableLinksEdit;
    LinkOptionsOpenerFlag = &VarLinks().changed;
    OpenPluginDialogEx(RsrcID{302}, IDialog::kMovableModal, 0, -1, -1, 0);
    LinkOptionsEdit = nullptr;
    LinkOptionsOpenerFlag = nullptr;
    // The options were edited in the block: store them at once.
    ExtractionRecordEdit& edit = VariableLinksEdit;
    // The block was in another dialog's hands, so its action is set anew. The put runs however
    // that dialog was closed.
    edit.action = kEditPut;
    if (EditCurrentExtractionRecord(&edit, 0) == 0) SaveRecordDefinitionSlug(0);
}

void ChooseVarLinksSubstitute(const IPanelControlData* panel) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("Choose substitute asset file", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    const std::string path = chooser.GetIDFile().GetPath();
    // Keeps the part after the last slash: "/art/logo.eps" gives "logo.eps". Without a slash, npos
    // + 1 wraps to 0 and the whole string is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    SetWidgetTextTranslatable(panel, kVarLinksMissingAssetText, PMString::FromUTF8(name, nullptr, PMString::kNoTranslate),
                              false);
}

// A prefix or suffix longer than a record holds is reported and cut.
void CheckVarLinksAffix(const IPanelControlData* panel, WidgetID text) {
    // The checkbox title names the offending field in the report.
    const char* key = text == kVarLinksPrefix ? "0x1B9B00kVNCVVariableLinksAddPrefixCheckboxTitleKey"
                                              : "0x1B9B00kVNCVVariableLinksAddSuffixCheckboxTitleKey";
    const PMString shown = GetWidgetText(panel, text);
    if (!CheckFieldTextLength(shown, kVarLinksMaxAffix, key)) return;
    PStr255 cut = {0};
    CopyPMStringToPStr(shown, cut, kVarLinksMaxAffix);
    // If setting the text raises another text change, the cut text passes the length check and the
    // method returns, so it does not loop.
    SetWidgetTextTranslatable(panel, text, UntranslatedPStr(cut), false);
}

// These three tables drive both AutoAttach and AutoDetach, so a widget added to one is attached
// and detached alike. Each table goes with one control-data interface.
constexpr WidgetID kVarLinksButtons[] = {kVarLinksApplyToAll, kVarLinksSetDefault, kVarLinksOptions,
                                         kVarLinksDuplicate,  kVarLinksDelete,     kVarLinksNew,
                                         kVarLinksMissingAssetButton};
// No box has a branch of its own in Update; a click falls through to UpdateVarLinksStates, which
// reads the boxes again.
constexpr WidgetID kVarLinksBoxes[] = {kVarLinksLocked, kVarLinksPrefixOn, kVarLinksSuffixOn, kVarLinksAddToGroup,
                                       kVarLinksFormatOption};
constexpr WidgetID kVarLinksPopups[] = {kVarLinksFieldPopup,      kVarLinksNoDataPopup,     kVarLinksDeleteLinePopup,
                                        kVarLinksTypePopup,       kVarLinksImportFilterPopup, kVarLinksArticleFilterPopup,
                                        kVarLinksSqlPopup,        kVarLinksReqPopup,        kVarLinksColorPopup,
                                        kVarLinksPicturePosition, kVarLinksHAlign,          kVarLinksVAlign,
                                        kVarLinksBoxAction,       kVarLinksImportPosition,  kVarLinksMissingAsset,
                                        kVarLinksFormatPopup,     kVarLinksFormatSize,      kVarLinksFunctionPopup,
                                        kVarLinksFunctionOption};

}  // namespace

std::vector<VariableLinkRow> VariableLinkRows(const RecordDefinition* definition) {
    struct Sorted {
        const ExtractionRecord* record;
        int32_t key;
    };
    std::vector<Sorted> sorted;
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        const ExtractionRecord* record = VarLinksRecordAt(definition, i);
        // Records are packed from index 0, so the first missing one ends the list.
        if (!record) break;
        sorted.push_back({record, VarLinksFieldNumber(definition, record->field)});
    }
    // A record without a known field has the key INT32_MAX and sorts last. The sort is stable, so
    // equal keys keep definition order: keys 3, INT32_MAX, 1, 3 become 1, 3, 3, INT32_MAX.
    if (AppPrefs().sortFieldsByPosition)
        std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.key < b.key; });
    std::vector<VariableLinkRow> rows;
    for (const Sorted& s : sorted)
        rows.push_back({VarLinksPStr(s.record->name), VariableLinkFlagsText(*s.record, definition), VarLinksIcon(*s.record)});
    return rows;
}

// Builds the flags column. A locked record with a prefix gives "[P*]"; one with no flags gives an
// empty string without brackets.
std::string VariableLinkFlagsText(const ExtractionRecord& record, const RecordDefinition* definition) {
    std::string letters;
    if (VarLinksFieldIsUnknown(record, definition)) letters += '!';
    if (record.type == 0 && record.dataFunctionName[0] != 0) letters += 'F';
    if (record.prefixOn) letters += 'P';
    if (record.suffixOn) letters += 'S';
    if (record.locked) letters += '*';
    return letters.empty() ? letters : "[" + letters + "]";
}

// Type 0 has two panels: a record that names a bar-code format opens panel 2, any other panel 0.
// From there type and index differ, since type 2 is panel 3 and type 3 is panel 4.
int32_t VariableLinkPanelOfRecord(const ExtractionRecord& record) {
    switch (record.type) {
    case 0: return record.dataFormatName[0] != 0 ? 2 : 0;
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    default: return 0;
    }
}

// The way back from a panel to a type. An index outside 0 to 4, such as -1, gives type 0 and never
// reaches the table.
int16_t VariableLinkTypeOfPanel(int32_t panelIndex) {
    return panelIndex >= 0 && panelIndex < 5 ? kVarLinksPanelTypes[panelIndex] : 0;
}

void OpenVariableLinksDialog(const uint8_t* name, int16_t* changedFlag) {
    // Clears what an earlier opening left behind. With a null or empty `name` the block stays
    // unnamed, and the first row is loaded.
    std::memset(&VariableLinksEdit, 0, sizeof VariableLinksEdit);
    if (name) VarLinksSetPStr(VariableLinksEdit.name, VarLinksPStr(name).substr(0, kVarLinksMaxName),
                              sizeof VariableLinksEdit.name);
    // Set before the dialog opens and cleared when the call returns, so the caller's flag need
    // only live as long as this call.
    VariableLinksOpenerFlag = changedFlag;
    OpenSelectableLinksDialog(kVariableLinksDialogCreatorBoss, kVariableLinksSwitch, kVariableLinksPanelService,
                              kVariableLinksTextPanel, 1);
    VariableLinksOpenerFlag = nullptr;
}

void VNCVVariableLinksDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    VarLinks().changed = 0;
    // Order matters: formats, list rows and field entries must exist before LoadVarLinksRecord,
    // which finds the record through the rows and then selects among the entries.
    FillVarLinksFormats(panel);
    const RecordDefinition* definition = VarLinksDefinition();
    SetWidgetTextTranslatable(panel, kVarLinksDefinitionName, UntranslatedPStr(GetCurrentRecordDefinitionName()),
                              false);
    FillVarLinksList(this);
    FillVarLinksFieldPopup(panel, definition);
    LoadVarLinksRecord(this, panel);
    // A successful load has done this already; the call here covers the case where no record could
    // be loaded.
    UpdateVarLinksStates(this, panel);
}

WidgetID VNCVVariableLinksDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return kInvalidWidgetID;
    // Stored before the check, so that the record on screen is checked with its latest edits.
    StoreVarLinksRecord(this, panel);
    const RecordDefinition* definition = VarLinksDefinition();
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        const ExtractionRecord* record = VarLinksRecordAt(definition, i);
        if (!record) break;
        if (!VarLinksFieldIsUnknown(*record, definition)) continue;
        // Asked at the first unknown field only: agreeing leaves the loop, however many more there
        // are. Declining returns the list's widget, which fails validation and keeps the dialog
        // open.
        if (!AskAbortOrContinueKey("0x1DB400kVNCVVariableLinksInvalidFieldNamesWarningKey", false, 2))
            return kVarLinksList;
        break;
    }
    return kInvalidWidgetID;
}

void VNCVVariableLinksDialogController::ApplyDialogFields(WidgetID) {
    StoreDefinitionNameWithFrontDocument();
    // Combined with OR, so a change the opener had already noted is not lost.
    if (VariableLinksOpenerFlag) *VariableLinksOpenerFlag |= VarLinks().changed;
    IdleRedrawRequest = 1;
    RecordDefinitionsChangedFlag = 1;
}

// Cancelling does not take back records already stored while the dialog was open, so the opener
// still has to learn of them.
void VNCVVariableLinksDialogController::UserCancelled() {
    if (VariableLinksOpenerFlag) *VariableLinksOpenerFlag |= VarLinks().changed;
}

void VNCVVariableLinksDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    AttachToWidget(kVarLinksList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kVarLinksButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kVarLinksBoxes) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
    for (WidgetID id : kVarLinksPopups) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : {kVarLinksPrefix, kVarLinksSuffix}) AttachToWidget(id, IID_ITEXTCONTROLDATA);
}

// Mirrors AutoAttach widget by widget with the same interfaces; a change to one needs the same
// change in the other.
void VNCVVariableLinksDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    DetachFromWidget(kVarLinksList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kVarLinksButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kVarLinksBoxes) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
    for (WidgetID id : kVarLinksPopups) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : {kVarLinksPrefix, kVarLinksSuffix}) DetachFromWidget(id, IID_ITEXTCONTROLDATA);
}

void VNCVVariableLinksDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                             IPMUnknown* data) {
    CSelectableDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    if (change == kPanelSwitchedMessage) {
        // The type drop-down follows the panel. The states are updated after it because they read
        // that drop-down, and the return skips the widget branches, which this message does not
        // concern.
        SelectDropDownItem(panel, kVarLinksTypePopup, VariableLinkTypeOfPanel(VarLinksShownPanel(this)));
        ChangedVarLinks();
        UpdateVarLinksStates(this, panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    // The protocol is tested too, so that a checkbox turning on, which reports through the
    // tri-state interface, is not taken for a button press.
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (id == kVarLinksList) {
        const int32_t row = VarLinksList(this).GetSelectedIndex();
        const std::vector<std::string>& rows = VarLinks().rows;
        if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
        // Selecting the loaded record again must not reload it, since that would replace unsaved
        // widget edits with the stored values.
        if (rows[row] == VarLinksPStr(VariableLinksEdit.name)) return;
        // The old record is stored before the block is replaced. Neither call refills the rows, so
        // the reference to the new name stays valid.
        StoreVarLinksRecord(this, panel);
        LoadVarLinksByName(this, panel, rows[row]);
        return;
    }
    if (change == kTextChangedMessage && (id == kVarLinksPrefix || id == kVarLinksSuffix)) {
        CheckVarLinksAffix(panel, id);
    } else if (change == kPopupChangedMessage && id == kVarLinksNoDataPopup) {
        // Entry 2 is the choice that enables the delete-line drop-down, so it starts at entry 1
        // there and goes back to 0 for the others.
        SelectDropDownItem(panel, kVarLinksDeleteLinePopup, GetDropDownSelection(panel, kVarLinksNoDataPopup) == 2 ? 1 : 0);
        ShowVarLinksNoDataText(panel, VariableLinksEdit.record);
    } else if (change == kPopupChangedMessage && id == kVarLinksTypePopup) {
        ChangedVarLinks();
    } else if (change == kPopupChangedMessage && id == kVarLinksBoxAction) {
        // Box action 1 rules out grouping, so the box is cleared as well as disabled and no hidden
        // tick remains.
        const bool grouped = GetDropDownSelection(panel, kVarLinksBoxAction) != 1;
        if (!grouped) SetWidgetOn(panel, kVarLinksAddToGroup, false);
        EnableWidget(panel, kVarLinksAddToGroup, grouped ? 1 : 0);
    } else if (change == kPopupChangedMessage && id == kVarLinksColorPopup) {
        // The colour is read through a copy, so the swatch follows the drop-down without changing
        // the loaded record before a store.
        ExtractionRecord shown = VariableLinksEdit.record;
        ReadVarLinksWidgets(this, panel, &shown);
        SetColorComponentsText(panel, kVarLinksColorSwatch, shown.color[0], shown.color[1], shown.color[2],
                               shown.useColorAttr ? 2.0f : 0.0f);
    } else if (change == kPopupChangedMessage && id == kVarLinksMissingAsset) {
        ShowVarLinksMissingAssetText(panel, VariableLinksEdit.record);
    } else if (change == kPopupChangedMessage && id == kVarLinksFormatPopup) {
        const int32_t format = GetDropDownSelection(panel, kVarLinksFormatPopup);
        const std::vector<VarLinksBarcodeFormat>& formats = VarLinksFormats();
        // A new format brings its own default option and the first size. This is done here and not
        // in UpdateVarLinksStates, which would undo the user's own choice at every later change.
        if (format >= 0 && format < static_cast<int32_t>(formats.size()))
            SetWidgetOn(panel, kVarLinksFormatOption, formats[format].optionDefault != 0);
        SelectDropDownItem(panel, kVarLinksFormatSize, 0);
    } else if (pressed && id == kVarLinksApplyToAll) {
        ApplyVarLinksToAll(this, panel);
    } else if (pressed && id == kVarLinksSetDefault) {
        SetVarLinksDefault(this, panel);
    } else if (pressed && id == kVarLinksOptions) {
        OpenVarLinksOptions(this, panel);
    } else if (pressed && id == kVarLinksNew) {
        NewVarLinksRecord(this, panel, false);
    } else if (pressed && id == kVarLinksDuplicate) {
        NewVarLinksRecord(this, panel, true);
    } else if (pressed && id == kVarLinksDelete) {
        DeleteVarLinksRecord(this, panel);
    } else if (pressed && id == kVarLinksMissingAssetButton) {
        ChooseVarLinksSubstitute(panel);
    }
    // Reached by each branch that did not return, after its widgets were set, so the states match
    // the final values.
    UpdateVarLinksStates(this, panel);
}

IDialog* VNCVVariableLinksDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    // Without a dialog manager the result is null and no dialog is created.
    return mgr ? mgr->CreateNewDialog(PlugInViewSpec(kVariableLinksDialogRsrcID), IDialog::kMovableModal) : nullptr;
}
// The order of the panels in this list gives the indexes that VariableLinkPanelOfRecord and
// VariableLinkTypeOfPanel use, so the three must change together.
RsrcID VNCVVariableLinksDialogCreator::GetOrderedPanelsRsrcID() const { return kVariableLinksPanelListRsrcID; }
RsrcID VNCVVariableLinksDlgPanelCreator::GetPanelRsrcID() const { return RsrcID{703}; }
RsrcID VNCVVariableLinksDlgPicturePanelCreator::GetPanelRsrcID() const { return RsrcID{706}; }
RsrcID VNCVVariableLinksDlgBarcodePanelCreator::GetPanelRsrcID() const { return RsrcID{722}; }
RsrcID VNCVVariableLinksDlgArticlePanelCreator::GetPanelRsrcID() const { return RsrcID{709}; }
RsrcID VNCVVariableLinksDlgTessaryPanelCreator::GetPanelRsrcID() const { return RsrcID{710}; }
