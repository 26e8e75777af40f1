/*
 * Edits the definition in use through drop-downs, check boxes and buttons that open further
 * dialogs. On opening, the definition is loaded into a static block, unpacked into a static image,
 * and the widgets are set from the image. OK takes the way back: widgets to image, image to block,
 * block to the store, then a save. In between, the observer adapts the widgets to the chosen mode
 * and runs the sub-dialogs, so widget choices do not reach the image before OK. Block and image
 * hold the same settings twice and must be brought into step around any call that works on the
 * block.
 */
#include "ui/data/EditDbDefDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "links/TransTable.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/FieldNamesDialog.h"
#include "ui/data/FragmentPopup.h"
#include "ui/data/PriceStyleDialog.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/prefs/PrefsDialogIDs.h"
#include "ui/prefs/SearchPathsDialogs.h"
#include "ui/links/VariableLinksDialog.h"
#include "strings/PStrCompare.h"

// The mode in effect in the open editor, or -1 while it is closed. It follows the drop-down, so it
// can differ from the stored mode.
int32_t EditorDataAccessMode = -1;
// May be null. OK and Cancel both test it before they or the editor's changes into the word it
// points at.
int16_t* EditDbDefOpenerFlags = nullptr;
// Cleared on opening; the sub-dialogs receive its address to report their changes.
int16_t EditDbDefChangeFlags = 0;

namespace {
bool editorOpen = false;
}
// The observer opens its sub-dialogs through this pointer, so the opener can be exchanged without
// touching Update.
EditorSubDialogOpener OpenEditorSubDialog = &OpenEditorSubDialogByView;

namespace {

// Position of the custom delimiter in the file type drop-down. The position is also the value
// stored in fileType, so reordering the items would change the meaning of stored definitions.
constexpr int32_t kCustomDelimiterFileType = 5;
// Position in the qualifier drop-down, where 0 is the double quote, 1 the single quote and 2 no
// qualifier.
constexpr int32_t kQualifierNone = 2;
constexpr int32_t kMaxTableNameBytes = 100;
constexpr std::size_t kEditDbDefNameWidth = 31;

// The definition being edited, as the widgets show it.
RecordDefinitionEdit& EditedBlock() {
    static RecordDefinitionEdit block{};
    return block;
}
// The block's image as a definition's fields (its lists unused); copied
// from the block after each load and back before each store.
RecordDefinition& Image() {
    static RecordDefinition image{};
    return image;
}

// Loads the definition in use afresh. Whatever the block and the image held is overwritten, so
// changes in them that were not stored are gone afterwards.
void LoadBlock() {
    RecordDefinitionEdit& block = EditedBlock();
    std::memset(&block, 0, sizeof block);
    CopyPStr(block.name, CurrentRecordDefinitionName);
    block.action = kEditGet;
    block.result = 0;
    SetEditRuleDataVariable(&block, nullptr);
    EngineStatus = EditCurrentRecordDefinition(&block, 0);
    ReadEditImage(block, &Image());
}

// Copies at most maxLength bytes behind the length byte, so the destination needs one byte more
// than that. maxLength must not exceed 255, the most a length byte can hold. The move also allows
// source and destination to overlap.
void SetPStrBytes(uint8_t* destination, const uint8_t* source, std::size_t maxLength) {
    const std::size_t n = std::min<std::size_t>(source[0], maxLength);
    destination[0] = static_cast<uint8_t>(n);
    std::memmove(destination + 1, source + 1, n);
}

void FillKeyFieldPopup(const IPanelControlData* panel) {
    ClearDropDownList(panel, kEditDbDefKeyFieldPopup);
    const RecordDefinition& image = Image();
    int32_t selected = 0, count = 0;
    for (int32_t i = 0; i < kMaxFieldEntries; ++i) {
        const uint8_t* name = image.fieldName[i].name;
        // Empty entries are skipped, so an item's position is not its field number. With names in
        // entries 0, 2 and 5, a key field held in entry 5 is item 2, which is why count is kept
        // apart from i.
        if (name[0] == 0) continue;
        AddDropDownItemPStr(panel, kEditDbDefKeyFieldPopup, name, IStringListControlData::kEnd, false);
        if (SamePStrBytes(name, image.keyField) && selected == 0) selected = count;
        ++count;
    }
    // A key field that matches no name leaves the first item selected.
    SelectDropDownItem(panel, kEditDbDefKeyFieldPopup, selected);
    // The list now shows the loaded names. Update tests this flag after the field names dialog, so
    // it has to be 0 before that dialog opens.
    FieldNamesChanged = 0;
}

// One of the six fragment lists and where its setting lives.
struct FragmentPopup {
    WidgetID popup;
    const char* firstItemKey;
    bool sql;
    // A pointer to member, so that one loop can read or write all six settings as
    // image.*f.setting.
    FlaggedText256 RecordDefinition::*setting;
};

// Drives both the filling on opening and the storing on OK. A further list would also need its
// widgets shown in ModeWidgetPass and, if it is to be listened to, an entry in kListenedPopups.
constexpr FragmentPopup kFragmentPopups[] = {
    {kEditDbDefSqlProloguePopup, "0x1B9B00kVNCVEditDbDefSQLProloguePopupItem1Key", true, &RecordDefinition::sqlPrologue},
    {kEditDbDefSqlEpiloguePopup, "0x1B9B00kVNCVEditDbDefSQLProloguePopupItem1Key", true, &RecordDefinition::sqlEpilogue},
    {kEditDbDefSqlRowCountPopup, "0x1B9B00kVNCVEditDbDefSQLRowCountPopupItem1Key", true, &RecordDefinition::sqlRowCount},
    {kEditDbDefHttpProloguePopup, "0x1B9B00kVNCVEditDbDefREQProloguePopupItem1Key", false, &RecordDefinition::reqPrologue},
    {kEditDbDefHttpEpiloguePopup, "0x1B9B00kVNCVEditDbDefREQProloguePopupItem1Key", false, &RecordDefinition::reqEpilogue},
    {kEditDbDefHttpRowCountPopup, "0x1B9B00kVNCVEditDbDefREQRowCountPopupItem1Key", false, &RecordDefinition::reqRowCount},
};

// Starts from the drop-down and not from the image, which keeps the old mode until OK.
int16_t EffectiveMode(const IPanelControlData* panel) {
    return ResolveDataAccessMode(static_cast<int16_t>(GetDropDownSelection(panel, kEditDbDefModePopup)));
}

void ShowAndEnable(const IPanelControlData* panel, std::initializer_list<WidgetID> ids, bool on) {
    for (WidgetID id : ids) {
        ShowWidget(panel, id, on ? 1 : 0);
        EnableWidget(panel, id, on ? 1 : 0);
    }
}

// The widgets of the mode in effect. A selected module mode whose module is
// absent is in effect the file mode; the mode stays selected (and stored)
// and the note beside the drop-down says it is unavailable.
void ModeWidgetPass(const IPanelControlData* panel) {
    const int16_t m = EffectiveMode(panel);
    EditorDataAccessMode = m;
    const int32_t chosen = GetDropDownSelection(panel, kEditDbDefModePopup);
    // If item 1 is chosen and its module is absent, m is 0 and the note appears. Item 0 needs no
    // module and never shows it.
    ShowWidget(panel, kEditDbDefModeUnavailableText, chosen > 0 && m != chosen ? 1 : 0);
    // The field names can be edited in the file mode only.
    EnableWidget(panel, kEditDbDefFieldNamesButton, m == 0 ? 1 : 0);
    // The key field widgets need two conditions, Vendora mode and the file mode in effect.
    const int16_t vendoraFile = MergeModuleMode == kVendoraMode && m == 0 ? 1 : 0;
    for (WidgetID id : {kEditDbDefKeyFieldLabel, kEditDbDefKeyFieldPopup, kEditDbDefKeyFieldCaseBox})
        ShowWidget(panel, id, vendoraFile);
    for (WidgetID id : {kEditDbDefFileTypeLabel, kEditDbDefFileTypePopup, kEditDbDefDelimiterEdit,
                        kEditDbDefRecordDelimiterLabel, kEditDbDefRecordDelimiterPopup, kEditDbDefQualifierLabel,
                        kEditDbDefQualifierPopup})
        ShowWidget(panel, id, m == 0 ? 1 : 0);
    ShowAndEnable(panel,
                  {kEditDbDefSqlPrologueLabel, kEditDbDefSqlProloguePopup, kEditDbDefSqlEpilogueLabel,
                   kEditDbDefSqlEpiloguePopup, kEditDbDefSqlRowCountLabel, kEditDbDefSqlRowCountPopup},
                  m == kAccessSqlModule);
    ShowAndEnable(panel,
                  {kEditDbDefHttpPrologueLabel, kEditDbDefHttpProloguePopup, kEditDbDefHttpEpilogueLabel,
                   kEditDbDefHttpEpiloguePopup, kEditDbDefHttpRowCountLabel, kEditDbDefHttpRowCountPopup},
                  m == kAccessHttpModule);
}

// Any mode other than SQL gets the HTTP text, so this is meant to be called only for a stored
// module mode that did not resolve to itself.
void WarnModuleAbsent(int16_t storedMode) {
    ShowWarningAlertPM(PMString(storedMode == kAccessSqlModule ? "0x1B9B00kVNCVEditDbDefSqlModuleAbsentKey"
                                                               : "0x1B9B00kVNCVEditDbDefHttpModuleAbsentKey"));
}

// The delimiter can be typed only for the custom file type. This runs on opening and again on each
// change of the file type drop-down.
void EnableDelimiter(const IPanelControlData* panel) {
    EnableWidget(panel, kEditDbDefDelimiterEdit,
                 GetDropDownSelection(panel, kEditDbDefFileTypePopup) == kCustomDelimiterFileType ? 1 : 0);
}

// A stored index the list does not have falls back to the first item: 7 in a list of five selects
// 0, and so does a negative value.
void SelectIfBelowCount(const IPanelControlData* panel, WidgetID id, int32_t index) {
    SelectDropDownItem(panel, id, index >= 0 && index < GetDropDownCount(panel, id) ? index : 0);
}

// A table name (or the text of the selected item) in the platform encoding.
void SelectedText(const IPanelControlData* panel, WidgetID id, uint8_t* out, std::size_t maxLength) {
    PStr255 text{};
    // Index -1 asks for the selected item. The buffer starts cleared, so if no text is delivered
    // the result is an empty string.
    GetDropDownItemPStr(panel, id, -1, text, sizeof text);
    SetPStrBytes(out, text, maxLength);
}

// True when the table drop-down's choice is a name too long for a table
// setting (the alert is shown).
bool TableNameTooLong(const IPanelControlData* panel, WidgetID id, const char* key) {
    // Item 0 stands for no table, and its caption is not a file name, so its length does not
    // matter.
    if (GetDropDownSelection(panel, id) <= 0) return false;
    PStr255 text{};
    GetDropDownItemPStr(panel, id, -1, text, sizeof text);
    // Counts bytes, not characters: a name of 100 bytes passes and one of 101 is refused.
    if (text[0] <= kMaxTableNameBytes) return false;
    PMString length(std::to_string(text[0]).c_str(), PMString::kNoTranslate);
    PMString limit(std::to_string(kMaxTableNameBytes).c_str(), PMString::kNoTranslate);
    ShowErrorAlertPMParams(PMString(key), &length, &limit, nullptr);
    return true;
}

// Of these drop-downs, only the mode and the file type lead to a step of their own in Update. The
// choices in the others are read from the widgets on OK.
constexpr WidgetID kListenedPopups[] = {
    kEditDbDefModePopup,       kEditDbDefKeyFieldPopup,        kEditDbDefSqlProloguePopup,
    kEditDbDefSqlEpiloguePopup, kEditDbDefFileTypePopup,       kEditDbDefRecordDelimiterPopup,
    kEditDbDefQualifierPopup,  kEditDbDefImportTablePopup,     kEditDbDefExportTablePopup,
    kEditDbDefImportSetPopup,  kEditDbDefExportSetPopup};
constexpr WidgetID kListenedButtons[] = {kEditDbDefPictureSearchPathButton, kEditDbDefFieldNamesButton,
                                         kEditDbDefPriceStyleButton, kEditDbDefVariableLinksButton,
                                         kEditDbDefSearchCriteriaButton};

}  // namespace

// Null while the editor is closed, so callers have to test it. The block is static and is not
// theirs to free.
RecordDefinitionEdit* EditDbDefBlock() { return editorOpen ? &EditedBlock() : nullptr; }

// Opens one sub-dialog and lets it report changes through flags. The opener words are set just
// before the modal dialog and cleared after it, so they do not point at the editor's word any
// longer than needed.
void OpenEditorSubDialogByView(EditorSubDialog which, int16_t* flags) {
    switch (which) {
    case EditorSubDialog::kFieldNames:
        FieldNamesOpenerFlags = flags;
        OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
        FieldNamesOpenerFlags = nullptr;
        break;
    case EditorSubDialog::kPriceStyles:
        PriceStyleOpenerFlags = flags;
        OpenPluginDialogEx(kPriceStyleDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
        PriceStyleOpenerFlags = nullptr;
        break;
    case EditorSubDialog::kPictureSearchPath:
        // This dialog works on the editor's block directly and does not get the flags. The caller
        // has to pack the image into the block beforehand and unpack it afterwards.
        PicSearchPathEditorBlock = EditDbDefBlock();
        OpenPluginDialogEx(kPicSearchPathDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
        PicSearchPathEditorBlock = nullptr;
        break;
    case EditorSubDialog::kSearchCriteria:
        OpenSearchCriteriaDialog(nullptr, flags);
        break;
    case EditorSubDialog::kVariableLinks:
        OpenVariableLinksDialog(nullptr, flags);
        break;
    default:
        // Opened by their own parts of the plug-in once those are in.
        break;
    }
}

// Loads the definition and sets the widgets from it. The order matters in places: lists are filled
// before an item is selected, and the mode is selected before the widgets that depend on it are
// shown.
void VNCVEditDbDefDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    EditDbDefChangeFlags = 0;
    editorOpen = true;
    LoadBlock();
    RecordDefinition& image = Image();
    FillKeyFieldPopup(panel);
    SetWidgetTextTranslatable(panel, kEditDbDefNameText, UntranslatedPStr(CurrentRecordDefinitionName), false);

    // The stored mode stays selected even when its module is absent, so that
    // OK stores it unchanged; in effect the editor then shows the file mode.
    const int16_t stored = image.dataAccessMode;
    // Selected before the items of absent modules are disabled below, so a stored mode stays
    // visible even where it could no longer be chosen.
    SelectIfBelowCount(panel, kEditDbDefModePopup, stored);
    EditorDataAccessMode = stored;
    SelectIfBelowCount(panel, kEditDbDefDataTypePopup, image.dataType);
    for (const FragmentPopup& f : kFragmentPopups)
        FillFragmentPopup(panel, f.popup, f.firstItemKey, f.sql, f.sql ? Image().odbcDataSourceName : Image().httpDataSourceName,
                          Image().*f.setting);
    EnableWidget(panel, kEditDbDefModeLabel, 1);
    EnableWidget(panel, kEditDbDefModePopup, 1);
    EnableDropDownItem(panel, kEditDbDefModePopup, kAccessSqlModule, ProbeSqlDataModule() ? 1 : 0);
    EnableDropDownItem(panel, kEditDbDefModePopup, kAccessHttpModule, ProbeHttpDataModule() ? 1 : 0);
    ModeWidgetPass(panel);
    // A stored mode of 1 without its module resolves to 0, which differs, so the user is told.
    // Mode 0 gives no warning.
    if (stored > 0 && ResolveDataAccessMode(stored) != stored) WarnModuleAbsent(stored);

    // Check box state 2 means checked and 0 unchecked; the image holds 1 and 0.
    SetWidgetState(panel, kEditDbDefKeyFieldCaseBox, image.useKeyfieldCase ? 2 : 0);
    SelectIfBelowCount(panel, kEditDbDefFileTypePopup, image.fileType);
    SetWidgetTextTranslatable(panel, kEditDbDefDelimiterEdit, UntranslatedPStr(image.fDelimiter), false);
    EnableDelimiter(panel);
    SelectIfBelowCount(panel, kEditDbDefRecordDelimiterPopup, image.osType);
    // Only a qualifier of exactly one double quote counts as the first item. Any other text shows
    // as the single quote, and a qualifier that is off shows as none whatever its text is.
    const bool doubleQuote = image.textQualifier[0] == 1 && image.textQualifier[1] == '"';
    SelectDropDownItem(panel, kEditDbDefQualifierPopup, !image.textQualifierOn ? kQualifierNone : doubleQuote ? 0 : 1);

    ClearDropDownList(panel, kEditDbDefImportTablePopup);
    // Added first so that no table is item 0: the length check and OK both treat position 0 as
    // switched off.
    AddDropDownItemKey(panel, kEditDbDefImportTablePopup, "0x1B9B00kVNCVEditDbDefImportTransTablePopupItem1Key", 0,
                       true);
    FillTransTablePopup(kEditDbDefImportTablePopup, image.importTransTable, image.importTransTableOn);
    EnableWidget(panel, kEditDbDefImportTableLabel, 1);
    EnableWidget(panel, kEditDbDefImportTablePopup, 1);
    ClearDropDownList(panel, kEditDbDefExportTablePopup);
    AddDropDownItemKey(panel, kEditDbDefExportTablePopup, "0x1B9B00kVNCVEditDbDefExportTransTablePopupItem1Key", 0,
                       true);
    FillTransTablePopup(kEditDbDefExportTablePopup, image.exportTransTable, image.exportTransTableOn);

    FillSearchReplaceSetPopup(kEditDbDefImportSetPopup);
    FillSearchReplaceSetPopup(kEditDbDefExportSetPopup);
    // The set lists hold nothing but their first item here, so they are shown disabled.
    for (WidgetID id : {kEditDbDefImportSetLabel, kEditDbDefImportSetPopup, kEditDbDefExportSetLabel,
                        kEditDbDefExportSetPopup})
        EnableWidget(panel, id, 0);
    SetWidgetState(panel, kEditDbDefPictureSearchBox, image.pictureSearch.enable ? 2 : 0);
    EnableWidget(panel, kEditDbDefPictureSearchPathButton, image.pictureSearch.enable ? 1 : 0);
    // The search criteria button and the export table belong to Vendora mode and are hidden as
    // well as disabled in any other.
    const int16_t vendora = MergeModuleMode == kVendoraMode ? 1 : 0;
    for (WidgetID id : {kEditDbDefSearchCriteriaButton, kEditDbDefExportTableLabel, kEditDbDefExportTablePopup}) {
        ShowWidget(panel, id, vendora);
        EnableWidget(panel, id, vendora);
    }
}

// Appends the files of the table folder to a drop-down that already has its first item, then
// selects the stored table. The caller clears the list and adds that item, and useFlag decides
// whether the stored name counts.
void VNCVEditDbDefDialogController::FillTransTablePopup(WidgetID popup, const uint8_t* storedName, uint8_t useFlag) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    char folder[1024] = {};
    int16_t created = 0;
    const int16_t status = GetTransTableFolder(nullptr, folder, &created);
    // Statuses 0 and 2 both go on to read the folder; any other leaves just the first item,
    // selected.
    if (status != 0 && status != 2) {
        SelectDropDownItem(panel, popup, 0);
        return;
    }
    int32_t remembered = -1;
    std::vector<std::string> names;
    std::error_code ec;
    // Uses the error code forms, so a folder that cannot be read ends the loop instead of
    // throwing.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Hidden files and subfolders are not tables.
        if (name.empty() || name[0] == '.' || it->is_directory(ec)) continue;
        names.push_back(name);
    }
    for (const std::string& name : names) {
        PMString text;
        SetPMStringFromUTF8(text, name);
        text.SetTranslatable(false);
        AddDropDownItem(panel, popup, text, IStringListControlData::kEnd);
        PStr255 platform{};
        CopyPMStringToPStr(text, platform, kPStrMaxLength);
        // Compared in the platform encoding, the form in which the name is stored. The position is
        // the last item added: for the first file the list holds two items, so it is 1. The first
        // match is kept.
        if (remembered < 0 && SamePStrBytes(platform, storedName)) remembered = GetDropDownCount(panel, popup) - 1;
    }
    if (!useFlag) {
        SelectDropDownItem(panel, popup, 0);
    } else if (remembered >= 0) {
        SelectDropDownItem(panel, popup, remembered);
    } else if (storedName[0] != 0) {
        // The stored table's file is not in the folder. Its name is added all the same and
        // selected, so that OK stores the setting as it was and does not silently drop it.
        AddDropDownItemPStr(panel, popup, storedName, IStringListControlData::kEnd, false);
        SelectDropDownItem(panel, popup, GetDropDownCount(panel, popup) - 1);
    } else {
        SelectDropDownItem(panel, popup, 0);
    }
}

void VNCVEditDbDefDialogController::FillSearchReplaceSetPopup(WidgetID popup) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ClearDropDownList(panel, popup);
    AddDropDownItemKey(panel, popup,
                       popup == kEditDbDefImportSetPopup ? "0x1B9B00kVNCVEditDbDefImportSRSetPopupItem1Key"
                                                         : "0x1B9B00kVNCVEditDbDefExportSRSetPopupItem1Key",
                       0, true);
    SelectDropDownItem(panel, popup, 0);
}

// Checks both table lists, so two alerts can appear in a row. If both names are too long the
// export list is the one returned, and kInvalidWidgetID means that neither failed.
WidgetID VNCVEditDbDefDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    WidgetID failing = kInvalidWidgetID;
    if (TableNameTooLong(panel, kEditDbDefImportTablePopup, "0x1B9B00kVNCVImpTransTableNameTooLongMsgKey"))
        failing = kEditDbDefImportTablePopup;
    if (TableNameTooLong(panel, kEditDbDefExportTablePopup, "0x1B9B00kVNCVExpTransTableNameTooLongMsgKey"))
        failing = kEditDbDefExportTablePopup;
    return failing;
}

// Reads the widgets into the image, packs it into the block and stores that over the definition in
// use. Settings without a line here keep the values they had when last loaded.
void VNCVEditDbDefDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordDefinition& image = Image();
    SelectedText(panel, kEditDbDefKeyFieldPopup, image.keyField, kEditDbDefNameWidth);
    // A drop-down without a selection gives a negative position, which is stored as 0, the first
    // item.
    image.dataAccessMode = static_cast<int16_t>(std::max<int32_t>(0, GetDropDownSelection(panel, kEditDbDefModePopup)));
    image.dataType = static_cast<int16_t>(std::max<int32_t>(0, GetDropDownSelection(panel, kEditDbDefDataTypePopup)));
    for (const FragmentPopup& f : kFragmentPopups) {
        FlaggedText256& setting = image.*f.setting;
        // The position alone decides whether the fragment is on. The text is copied in either
        // case.
        setting.on = GetDropDownSelection(panel, f.popup) > 0 ? 1 : 0;
        SelectedText(panel, f.popup, setting.text, kPStrMaxLength);
    }
    image.useKeyfieldCase = GetWidgetState(panel, kEditDbDefKeyFieldCaseBox) == 2 ? 1 : 0;
    image.fileType = static_cast<int16_t>(std::max<int32_t>(0, GetDropDownSelection(panel, kEditDbDefFileTypePopup)));
    PStr255 delimiter{};
    CopyPMStringToPStr(GetWidgetText(panel, kEditDbDefDelimiterEdit), delimiter, kEditDbDefNameWidth);
    SetPStrBytes(image.fDelimiter, delimiter, kEditDbDefNameWidth);
    image.osType =
        static_cast<int16_t>(std::max<int32_t>(0, GetDropDownSelection(panel, kEditDbDefRecordDelimiterPopup)));
    const int32_t qualifier = GetDropDownSelection(panel, kEditDbDefQualifierPopup);
    // Switching the qualifier off leaves the stored character as it was.
    if (qualifier == kQualifierNone) {
        image.textQualifierOn = 0;
    } else {
        image.textQualifierOn = 1;
        image.textQualifier[0] = 1;
        image.textQualifier[1] = qualifier == 0 ? '"' : '\'';
    }
    // Keeps flag and name in step: a table that is switched off has an empty name, so no old name
    // stays behind in the definition.
    const auto table = [&](WidgetID popup, uint8_t& on, uint8_t* name) {
        on = GetDropDownSelection(panel, popup) > 0 ? 1 : 0;
        if (on) SelectedText(panel, popup, name, kPStrMaxLength);
        else name[0] = 0;
    };
    table(kEditDbDefImportTablePopup, image.importTransTableOn, image.importTransTable);
    table(kEditDbDefExportTablePopup, image.exportTransTableOn, image.exportTransTable);
    // The search-replace sets are shown disabled and cannot be chosen here:
    // they are stored back as they were loaded.
    image.pictureSearch.enable = GetWidgetState(panel, kEditDbDefPictureSearchBox) == 2 ? 1 : 0;

    RecordDefinitionEdit& block = EditedBlock();
    // The store below reads the block, so the image must be complete before this call; a later
    // change to it would not be saved.
    WriteEditImage(&block, image);
    // The current name, so that the replacing store meets the definition that was loaded.
    CopyPStr(block.name, CurrentRecordDefinitionName);
    block.action = kEditStoreReplacing;
    block.result = 0;
    SetEditRuleDataVariable(&block, nullptr);
    EngineStatus = EditCurrentRecordDefinition(&block, 0);
    // The status of the store is handed to the save, and the save's result is what remains in
    // EngineStatus.
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    if (EditDbDefOpenerFlags) *EditDbDefOpenerFlags |= EditDbDefChangeFlags;
}

// Drops the widget choices simply by not storing them. What sub-dialogs reported as changed is
// still passed on.
void VNCVEditDbDefDialogController::UserCancelled() {
    if (EditDbDefOpenerFlags) *EditDbDefOpenerFlags |= EditDbDefChangeFlags;
}

// Resets the two signs of an open editor; from here on EditDbDefBlock gives null again.
void VNCVEditDbDefDialogController::ClosingDialog() {
    EditorDataAccessMode = -1;
    editorOpen = false;
}

void VNCVEditDbDefDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kListenedPopups) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kListenedButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kEditDbDefPictureSearchBox, IID_ITRISTATECONTROLDATA);
}

// Mirrors AutoAttach widget by widget, and a widget added to one has to be added to the other.
void VNCVEditDbDefDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kListenedPopups) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kListenedButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kEditDbDefPictureSearchBox, IID_ITRISTATECONTROLDATA);
}

void VNCVEditDbDefDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kPopupChangedMessage) {
        if (id == kEditDbDefModePopup) ModeWidgetPass(panel);
        else if (id == kEditDbDefFileTypePopup) EnableDelimiter(panel);
    } else if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) {
        if (id == kEditDbDefPictureSearchPathButton) {
            // The search path dialog edits the block, so the image goes in before it and comes
            // back out after it. Without the second step OK would write the old image over the
            // paths just chosen.
            WriteEditImage(&EditedBlock(), Image());
            OpenEditorSubDialog(EditorSubDialog::kPictureSearchPath, &EditDbDefChangeFlags);
            ReadEditImage(EditedBlock(), &Image());
        } else if (id == kEditDbDefFieldNamesButton) {
            OpenEditorSubDialog(EditorSubDialog::kFieldNames, &EditDbDefChangeFlags);
            // The stored names no longer match the block, so it is loaded again and the key field
            // list rebuilt, which also clears the flag. The other widgets keep what the user has
            // set.
            if (FieldNamesChanged != 0) {
                LoadBlock();
                FillKeyFieldPopup(panel);
            }
        } else if (id == kEditDbDefPriceStyleButton) {
            PriceStyleBlock().name[0] = 0;
            OpenEditorSubDialog(EditorSubDialog::kPriceStyles, &EditDbDefChangeFlags);
        } else if (id == kEditDbDefVariableLinksButton) {
            OpenEditorSubDialog(EditorSubDialog::kVariableLinks, &EditDbDefChangeFlags);
        } else if (id == kEditDbDefSearchCriteriaButton) {
            OpenEditorSubDialog(EditorSubDialog::kSearchCriteria, &EditDbDefChangeFlags);
        }
    }
    // Runs after each notification, because the picture search box has no branch of its own above:
    // its path button follows the box from here.
    EnableWidget(panel, kEditDbDefPictureSearchPathButton,
                 GetWidgetState(panel, kEditDbDefPictureSearchBox) == 2 ? 1 : 0);
}
