/*
 * Runs the dialog that chooses the record definition in use and changes the loaded set of
 * definitions. The controller fills the list and the status lines on opening, and the observer
 * turns a list choice into ChooseDefinition and a button press into PressDbDefsButton. Both paths
 * work on one shared state, the current record definition, so the helpers first make a definition
 * current and then redraw from it. An action that changes the set hands back the name to use next
 * in a copy buffer, which AfterChange loads. Failures gather in EngineStatus, and
 * DbDefsChangeFlags holds the changes until OK or Cancel reports to the opener.
 */
#include "ui/data/DbDefsDialog.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "CAlert.h"
#include "FileUtils.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "SDKFileOpenChooser.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "links/AttachedData.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "records/utilities/UserRecordName.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCompare.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/QuickSetupFlow.h"
#include "ui/data/DefinitionNameWithDocument.h"
#include "ui/data/EditDbDefDialog.h"

int16_t* DbDefsOpenerFlags = nullptr;
int16_t DbDefsChangeFlags = 0;

namespace {

constexpr int32_t kDefaultDefinitionMessage = 18;
constexpr int32_t kOnlyDefinitionError = 93;
constexpr int32_t kReadyMessage = 23;
constexpr int32_t kNotReadyMessage = 24;
// These values also index the text tables in Refresh, so their order has to match those arrays: 0
// text file, 1 ODBC, 2 HTTP.
constexpr int32_t kAccessFile = 0;
constexpr int32_t kAccessSql = 1;
constexpr int32_t kAccessHttp = 2;

// The buttons that EnableSetButtons switches with the documentCarriesDefinition preference. Edit,
// quick setup, rebuild, import and export are left out of that switch.
constexpr WidgetID kSetButtons[] = {kDbDefsDuplicateButton, kDbDefsDeleteButton, kDbDefsNewButton,
                                    kDbDefsRenameButton};
// The observer attaches to these buttons and passes on presses from these IDs only, so a new
// button must be listed here as well as handled in PressDbDefsButton.
constexpr WidgetID kDbDefsButtons[] = {kDbDefsDuplicateButton, kDbDefsDeleteButton, kDbDefsNewButton,
                                 kDbDefsRenameButton,    kDbDefsEditButton,   kDbDefsQuickSetupButton,
                                 kDbDefsRebuildButton,   kDbDefsImportButton, kDbDefsExportButton};

// The definition in use when the dialog opened (filled by the first
// refresh only; emptied when that definition is renamed, deleted or
// replaced, so that Cancel then falls back to the first definition).
uint8_t NameAtOpening[32];
// Tells a name not yet recorded from one emptied on purpose, since both leave NameAtOpening[0] at
// 0. Without it the Refresh that follows a delete would record the next definition as the one in
// use at opening.
bool NameAtOpeningTaken = false;

using ListedName = uint8_t[32];

// Cuts the text at 31 bytes so that it fits a 32-byte buffer together with its length byte: a
// 40-byte name arrives with length 31 and its first 31 bytes. Bytes behind the copied text keep
// their old values, and the two buffers must not overlap.
void CopyListedName(uint8_t* destination, const uint8_t* source) {
    const uint8_t length = source[0] < 31 ? source[0] : 31;
    destination[0] = length;
    std::memcpy(destination + 1, source + 1, length);
}

// The default definition is known by its name alone. The message text goes through the same
// 31-byte cut as a listed name, so a long text still compares equal to its listed form.
void DefaultListedName(uint8_t* name) {
    PStr255 text;
    GetMessagePStr(text, kDefaultDefinitionMessage);
    CopyListedName(name, text);
}
bool IsDefault(const uint8_t* name) {
    ListedName fallback;
    DefaultListedName(fallback);
    return SamePStrNoCase(name, fallback);
}
// True while documentCarriesDefinition is 0. In that state the list may switch definitions and the
// set buttons are enabled; otherwise ChooseDefinition puts the list back on the default.
bool OwnDefinitionsOff() { return AppPrefs().documentCarriesDefinition == 0; }

// The pointer is read after the refresh and can still be null, so callers test it before use.
RecordDefinition* InUse() {
    RefreshCurrentRecordDefinition();
    return CurrentRecordDefinition;
}

// Keeps the first failure: with EngineStatus at 5, a later 7 is dropped, and a later 0 does not
// clear it.
void Store(int16_t status) {
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
}

// Makes `name` the definition in use; the default definition takes the one
// the front document carries, in place of a same-named one of the set.
void DocumentStep(const uint8_t* name) {
    // Loaded before anything else, so that each early return below still leaves the named
    // definition current.
    LoadRecordDefinitionAndRules(name);
    if (!IsDefault(name)) return;
    const UIDRef document = FrontDocumentRef();
    DocumentSettingsRecord settings{};
    // Operation 1 reads the settings into the record, despite the function's name, and a result of
    // 1 means success. Here the record serves only as a test that the document has settings at
    // all.
    if (!document.GetDataBase() || SetDocumentAttachedData(document, 1, &settings, MergeModuleMode) != 1) return;
    MemHandle carried = nullptr;
    if (GetDocumentAttachedData(document, 1, &carried, MergeModuleMode) != 1 || !carried) return;
    ListedName inner{};
    int16_t status = LoadRecordDefinitionForDocument(carried, 0, inner, 0);
    // The status of the first step is handed on to this one, so its result covers both. The handle
    // is disposed straight afterwards on success and failure alike.
    status = LoadRecordDefinitionSlug(inner, name, carried, status, 0);
    DisposeHandle(carried);
    Store(status);
    // Loads the name a second time because the load at the top picked up the definition held
    // before the document's own was taken in. After a failure the earlier one stays current.
    if (status == 0) LoadRecordDefinitionAndRules(name);
}

void FillList(IPanelControlData* panel) {
    ClearDropDownList(panel, kDbDefsList);
    for (int32_t i = 0;; ++i) {
        // Reset on each round, because a pointer still null after the lookup is what ends the
        // loop.
        RecordDefinition* definition = nullptr;
        GetRecordDefinitionByIndex(i, &definition, 0);
        if (!definition) break;
        AddDropDownItemPStr(panel, kDbDefsList, definition->name, IStringListControlData::kEnd, false);
    }
    SelectDropDownItemByPStr(panel, kDbDefsList, CurrentRecordDefinitionName, true);
}

void SetLine(IPanelControlData* panel, WidgetID id, const char* key) {
    SetWidgetTextTranslatable(panel, id, PMString(key), true);
}

// Redraws the status lines from the definition in use, and on the first call after opening also
// records its name for Cancel. With no definition current the lines keep their earlier text.
void Refresh(IPanelControlData* panel) {
    RecordDefinition* definition = InUse();
    if (definition) {
        uint8_t hasSource = 0, ready = 0;
        // The path comes back as a null-terminated string and the two account names as Pascal
        // strings with a leading length byte, which is why they are read differently below.
        auto path = std::make_unique<char[]>(1024);
        auto sql = std::make_unique<uint8_t[]>(768);
        auto http = std::make_unique<uint8_t[]>(768);
        const int16_t status =
            GetDataFileAndIndexState(definition, &hasSource, &ready, path.get(), sql.get(), http.get(), 0);
        // Yields the mode in effect, which can differ from the stored one when the module it needs
        // is absent.
        const int32_t mode = ResolveDataAccessMode(definition->dataAccessMode);
        // When the query fails the three text lines stay as they were, but the rebuild button
        // below is still set.
        if (status == 0) {
            static const char* const kReady[] = {"0x1B9B00kVNCVMsgStr23Key", "0x1B9B00kVNCVVarLinkPanelODBCModeSyncdKey",
                                                 "0x1B9B00kVNCVVarLinkPanelHTTPModeSyncdKey"};
            static const char* const kNotReady[] = {"0x1B9B00kVNCVMsgStr24Key",
                                                    "0x1B9B00kVNCVVarLinkPanelODBCModeUnSyncdKey",
                                                    "0x1B9B00kVNCVVarLinkPanelHTTPModeUnSyncdKey"};
            static const char* const kKinds[] = {"Text File", "ODBC", "HTTP"};
            // An unexpected mode is shown as a text file, which also keeps the index inside the
            // three-entry tables.
            const int32_t m = mode == kAccessSql || mode == kAccessHttp ? mode : kAccessFile;
            SetLine(panel, kDbDefsReadyText, hasSource && ready ? kReady[m] : kNotReady[m]);
            std::string shown;
            if (hasSource) {
                if (m == kAccessFile) {
                    const std::string full(path.get(), strnlen(path.get(), 1024));
                    // Shows the file name without its folder and accepts either separator:
                    // "/data/list.txt" becomes "list.txt".
                    const size_t slash = full.find_last_of("/\\");
                    shown = slash == std::string::npos ? full : full.substr(slash + 1);
                } else {
                    const uint8_t* account = m == kAccessSql ? sql.get() : http.get();
                    shown.assign(reinterpret_cast<const char*>(account + 1), account[0]);
                }
            }
            // Covers a missing source as well as a path ending in a separator, whose name part is
            // empty.
            if (shown.empty()) SetLine(panel, kDbDefsSourceNameText, "0x1B9E00kVNCVDefaultNoneString");
            else SetWidgetTextTranslatable(panel, kDbDefsSourceNameText, PMString::FromUTF8(shown), false);
            SetWidgetTextTranslatable(panel, kDbDefsKindText, PMString(kKinds[m], PMString::kNoTranslate), false);
        }
        EnableWidget(panel, kDbDefsRebuildButton, mode == kAccessHttp ? 0 : 1);
    }
    if (!NameAtOpeningTaken && NameAtOpening[0] == 0) CopyListedName(NameAtOpening, CurrentRecordDefinitionName);
    NameAtOpeningTaken = true;
}

void EnableSetButtons(IPanelControlData* panel) {
    for (WidgetID id : kSetButtons) EnableWidget(panel, id, OwnDefinitionsOff() ? 1 : 0);
}

// The definition in use read into an edit block, with its image as fields.
struct EditOfInUse {
    std::unique_ptr<RecordDefinitionEdit> edit = std::make_unique<RecordDefinitionEdit>();
    std::unique_ptr<RecordDefinition> image = std::make_unique<RecordDefinition>();
    // Reads the definition in use into the block and unpacks it into the image. Both the returned
    // status and the block's own result must be 0; on false the image has not been filled, and
    // callers stop there.
    bool Load() {
        std::memset(edit.get(), 0, sizeof *edit);
        CopyListedName(edit->name, CurrentRecordDefinitionName);
        edit->action = kEditGet;
        const int16_t status = EditCurrentRecordDefinition(edit.get(), 0);
        Store(status);
        if (status != 0 || edit->result != 0) return false;
        ReadEditImage(*edit, image.get());
        return true;
    }
    // Packs the image back into the block before the call, so changes made to the image reach the
    // store. The name under which it is stored is not touched here: the caller sets it in
    // edit->name beforehand.
    int16_t Run(int16_t action) {
        WriteEditImage(edit.get(), *image);
        edit->action = action;
        const int16_t status = EditCurrentRecordDefinition(edit.get(), 0);
        Store(status);
        return status;
    }
};

// Asks for a definition name; false when cancelled or the lookup failed.
bool AskName(uint8_t* name) {
    uint8_t cancelled = 0;
    PStr255 asked{};
    // Hands the caller's name to the dialog as its starting text; the extra byte is the length
    // byte.
    std::memcpy(asked, name, static_cast<size_t>(name[0]) + 1);
    const int16_t status = RunUserRecordNameDialog(kUserRecordDefinition, asked, &cancelled);
    Store(status);
    // An empty answer counts as a cancel. The caller's name is left unchanged whenever false is
    // returned.
    if (status != 0 || cancelled || asked[0] == 0) return false;
    CopyListedName(name, asked);
    return true;
}

bool Duplicate(uint8_t* copy) {
    ListedName name;
    CopyListedName(name, CurrentRecordDefinitionName);
    if (!AskName(name)) return false;
    EditOfInUse e;
    if (!e.Load()) return false;
    // Set after Load, which writes the name of the definition in use into the block.
    CopyListedName(e.edit->name, name);
    // The copy starts without an index file. If it shared the original's path, deleting either one
    // would schedule the removal of a file the other still refers to.
    e.image->databasePath[0] = 0;
    if (e.Run(kEditStoreAsNew) != 0) return false;
    Store(SaveRecordDefinitionSlug(0));
    CopyListedName(copy, name);
    DbDefsChangeFlags = 1;
    return true;
}

// Compares without regard to case. No front document, or one without a settings record, gives
// false.
bool NamedByFrontDocument(const uint8_t* name) {
    const UIDRef document = FrontDocumentRef();
    DocumentSettingsRecord settings{};
    if (!document.GetDataBase() || SetDocumentAttachedData(document, 1, &settings, MergeModuleMode) != 1) return false;
    return SamePStrNoCase(settings.definitionName, name);
}

// Refuses the default definition and the last one left, then asks the user before anything
// changes. On success the copy is emptied; on a refusal or failure it keeps what the caller put
// there.
bool Delete(uint8_t* copy) {
    ListedName name;
    CopyListedName(name, CurrentRecordDefinitionName);
    if (IsDefault(name)) {
        const PMString shown = UntranslatedPStr(name);
        ShowErrorAlertPMParams(PMString("0x1B9B00kVNCVCantDeleteDefaultDDFMessageKey"), &shown, nullptr, nullptr);
        return false;
    }
    if (CountRecordDefinitions(LoadedRecordDefinitionSets) <= 1) {
        ShowErrorAlert(nullptr, kOnlyDefinitionError);
        return false;
    }
    const bool documents = NamedByFrontDocument(name);
    PStr255 before, after;
    // The question is built from two message texts with the name between them. Texts 35 and 36 are
    // used when the front document names this definition, 6 and 7 otherwise.
    GetMessagePStr(before, documents ? 35 : 6);
    GetMessagePStr(after, documents ? 36 : 7);
    const std::string text = std::string(reinterpret_cast<const char*>(before + 1), before[0]) +
                             std::string(reinterpret_cast<const char*>(name + 1), name[0]) +
                             std::string(reinterpret_cast<const char*>(after + 1), after[0]);
    if (!AskAbortOrContinuePM(PMString(text.c_str(), PMString::kNoTranslate), true, 2)) return false;
    // Has to come before the delete, because the index file's path is read from the definition
    // itself.
    if (RecordDefinition* definition = InUse(); definition && definition->databasePath[0])
        Store(ScheduleIndexFileRemoval(definition->databasePath, 0));
    auto edit = std::make_unique<RecordDefinitionEdit>();
    CopyListedName(edit->name, name);
    edit->action = kEditDelete;
    const int16_t status = EditCurrentRecordDefinition(edit.get(), 0);
    Store(status);
    if (status != 0) return false;
    Store(SaveRecordDefinitionSlug(0));
    if (SamePStrNoCase(name, NameAtOpening)) NameAtOpening[0] = 0;
    // An empty copy makes AfterChange take the first definition that remains.
    copy[0] = 0;
    DbDefsChangeFlags = 1;
    return true;
}

bool New(uint8_t* copy) {
    ListedName name{};
    if (!AskName(name)) return false;
    // The length byte 0x0B is 11, the number of letters that follow. The literal is split in two
    // because a hex escape swallows every hex digit after it, and B is one.
    static const uint8_t kSignature[] = "\x0B" "BRENMOORJNT";
    EditOfInUse e;
    // Load is not called here: a new definition starts from zeros and takes nothing over from the
    // one in use.
    std::memset(e.edit.get(), 0, sizeof *e.edit);
    std::memset(e.image.get(), 0, sizeof *e.image);
    CopyListedName(e.edit->name, name);
    CopyListedName(e.image->name, name);
    // The image keeps a pointer, not a copy, so the text is static and must not be written through
    // this field.
    e.image->signature = const_cast<uint8_t*>(kSignature);
    // A new definition starts as comma-separated text with double quotes as qualifier. Both
    // settings are Pascal strings, so element 0 holds the length 1 and element 1 the character.
    e.image->fDelimiter[0] = 1;
    e.image->fDelimiter[1] = ',';
    e.image->useKeyfieldCase = 1;
    e.image->fileType = 0;
    e.image->textQualifierOn = 1;
    e.image->textQualifier[0] = 1;
    e.image->textQualifier[1] = '"';
    e.image->osType = 0;
    if (e.Run(kEditStoreAsNew) != 0) return false;
    Store(SaveRecordDefinitionSlug(0));
    CopyListedName(copy, name);
    DbDefsChangeFlags = 1;
    return true;
}

bool Rename(uint8_t* copy) {
    ListedName old;
    CopyListedName(old, CurrentRecordDefinitionName);
    if (IsDefault(old)) {
        const PMString shown = UntranslatedPStr(old);
        ShowErrorAlertPMParams(PMString("0x1B9B00kVNCVCantRenameDefaultDDFMessageKey"), &shown, nullptr, nullptr);
        return false;
    }
    ListedName name;
    CopyListedName(name, old);
    if (!AskName(name)) return false;
    EditOfInUse e;
    if (!e.Load()) return false;
    // The index file is scheduled for removal and the path cleared below, so that the renamed
    // definition does not refer to a file that is to be removed.
    if (e.image->databasePath[0]) Store(ScheduleIndexFileRemoval(e.image->databasePath, 0));
    CopyListedName(e.edit->name, name);
    e.image->databasePath[0] = 0;
    if (e.Run(kEditStoreReplacing) != 0) return false;
    Store(SaveRecordDefinitionSlug(0));
    // Compares the old name, since that is the one Cancel could no longer load.
    if (SamePStrNoCase(old, NameAtOpening)) NameAtOpening[0] = 0;
    CopyListedName(copy, name);
    DbDefsChangeFlags = 1;
    return true;
}

bool Import(uint8_t* copy) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("0x1B9B00kVNCVDbDefsImportDDFDialogTitleKey"));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    const IDFile file = chooser.GetIDFile();
    std::string extension = file.GetName();
    const size_t dot = extension.find_last_of('.');
    extension = dot == std::string::npos ? std::string() : extension.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Gives the file type lookup its starting type. The extension was lowered first, so "list.TXT"
    // gives 0, while a name without a dot has an empty extension and gives 1.
    const int32_t startType = extension == "ddf" || extension == "txt" ? 0 : 1;
    ListedName name{};
    int16_t status = 0;
    // The detected type decides the route, not the extension. The document route fills the name
    // directly, while the file route can also be cancelled and returns its name through a separate
    // buffer.
    if (FileUtils::GetOpenFileType(file, startType) == FileUtils::kHostDocumentFileType) {
        status = ImportRecordDefinitionIntoDocument(file, 1, name);
    } else {
        int16_t cancelled = 0;
        PStr255 chosen{};
        status = ImportRecordDefinitionFile(&cancelled, chosen, &file, 0);
        Store(status);
        if (cancelled) return false;
        CopyListedName(name, chosen);
    }
    if (status != 0) return false;
    // Emptied whatever name was imported, unlike in Delete and Rename, which compare first. Cancel
    // after an import therefore goes to the first definition.
    NameAtOpening[0] = 0;
    CopyListedName(copy, name);
    DbDefsChangeFlags = 1;
    return true;
}

// After a button that changed the set: the copy's definition (the first
// one when the copy is empty) in use, the list filled again.
void AfterChange(IPanelControlData* panel, const uint8_t* copy) {
    ListedName use;
    CopyListedName(use, copy);
    if (use[0] == 0) {
        RecordDefinition* first = nullptr;
        GetRecordDefinitionByIndex(0, &first, 0);
        if (first) CopyListedName(use, first->name);
    }
    LoadRecordDefinitionAndRules(use);
    FillList(panel);
    Refresh(panel);
}

// Runs the action for one button and brings the dialog up to date. Actions that return true go
// through AfterChange, which refills the list; a refused or failed one matches no later branch and
// ends in a plain Refresh.
void PressDbDefsButton(IPanelControlData* panel, WidgetID id) {
    ListedName copy;
    CopyListedName(copy, CurrentRecordDefinitionName);
    bool changed = false;
    if (id == kDbDefsDuplicateButton) changed = Duplicate(copy);
    else if (id == kDbDefsDeleteButton) changed = Delete(copy);
    else if (id == kDbDefsNewButton) changed = New(copy);
    else if (id == kDbDefsRenameButton) changed = Rename(copy);
    else if (id == kDbDefsImportButton) changed = Import(copy);
    if (changed) {
        AfterChange(panel, copy);
        return;
    }
    if (id == kDbDefsEditButton) {
        // The editor or-s its changes into this dialog's change word when it ends, so they reach
        // this dialog's opener too.
        EditDbDefOpenerFlags = &DbDefsChangeFlags;
        OpenPluginDialogEx(kEditDbDefDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    } else if (id == kDbDefsRebuildButton) {
        uint8_t noSource = 0;
        const int16_t status = SaveCurrentRecordDefinitionSlug(&noSource, 0, nullptr);
        Store(status);
        // Raised only when the save succeeded and noSource stayed 0.
        if (status == 0 && noSource == 0) RecordDefinitionsChangedFlag = 1;
    } else if (id == kDbDefsExportButton) {
        uint8_t cancelled = 0;
        Store(ExportRecordDefinition(&cancelled, 0));
    } else if (id == kDbDefsQuickSetupButton) {
        // Set for the length of this call only and cleared afterwards, so that a later setup
        // started elsewhere does not write into this dialog's word.
        QuickSetupChangeFlags = &DbDefsChangeFlags;
        Store(ShowDataSourceSetupWarning());
        QuickSetupChangeFlags = nullptr;
        FillList(panel);
    }
    Refresh(panel);
}

// Makes the chosen definition current at once, without waiting for OK. Cancel undoes this by
// loading the name recorded at opening.
void ChooseDefinition(IPanelControlData* panel) {
    if (!OwnDefinitionsOff()) {
        CAlert::InformationAlert(PMString("0x1B9B00kVNCVChangeAlwaysUseDocDDFPrefMsgKey"));
        ListedName fallback;
        DefaultListedName(fallback);
        SelectDropDownItemByPStr(panel, kDbDefsList, fallback, false);
        return;
    }
    PStr255 chosen{};
    GetDropDownItemPStr(panel, kDbDefsList, GetDropDownSelection(panel, kDbDefsList), chosen, 255);
    if (chosen[0] == 0) return;
    ListedName name;
    CopyListedName(name, chosen);
    // Goes through DocumentStep rather than a plain load, so that choosing the default picks up
    // the definition the front document carries.
    DocumentStep(name);
    Refresh(panel);
    DbDefsChangeFlags = 1;
}

}  // namespace

void VNCVDbDefsDialogController::InitializeDialogFields() {
    CDialogController::InitializeDialogFields();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // These variables outlive the dialog, so they are reset on each opening, before the first
    // Refresh records the name.
    NameAtOpening[0] = 0;
    NameAtOpeningTaken = false;
    DbDefsChangeFlags = 0;
    if (!panel) return;
    FillList(panel);
    // Must run before DocumentStep below, which can make another definition current. The name
    // Cancel returns to has to be the one from before that.
    Refresh(panel);
    ListedName carried{};
    if (GetDocumentRecordDefinitionName(carried)) {
        PStr255 selected{};
        GetDropDownItemPStr(panel, kDbDefsList, GetDropDownSelection(panel, kDbDefsList), selected, 255);
        ListedName name;
        // The list has no selection when the current name is not in it, and then the current name
        // itself is used.
        CopyListedName(name, selected[0] ? selected : CurrentRecordDefinitionName);
        DocumentStep(name);
    } else {
        Store(SaveRecordDefinitionSlug(0));
    }
    EnableSetButtons(panel);
}

void VNCVDbDefsDialogController::ApplyDialogFields(WidgetID /*button*/) {
    if (!SamePStrNoCase(CurrentRecordDefinitionName, NameAtOpening)) DbDefsChangeFlags = 1;
    StoreDefinitionNameWithFrontDocument();
    DbDefsChangeFlags = 1;
    // OK reports a change even when the same definition stays in use, and passes on bit 0 only;
    // Cancel passes the whole change word.
    if (DbDefsOpenerFlags) *DbDefsOpenerFlags |= 1;
}

// Puts back the definition in use, not the set: deletions, new definitions and renames stay. The
// change word is therefore reported on Cancel as well.
void VNCVDbDefsDialogController::UserCancelled() {
    ListedName use;
    CopyListedName(use, NameAtOpening);
    if (use[0] == 0) {
        RecordDefinition* first = nullptr;
        GetRecordDefinitionByIndex(0, &first, 0);
        if (first) CopyListedName(use, first->name);
    }
    if (use[0]) LoadRecordDefinitionAndRules(use);
    if (DbDefsOpenerFlags) *DbDefsOpenerFlags |= DbDefsChangeFlags;
}

void VNCVDbDefsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kDbDefsList, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kDbDefsButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

// Has to release the same widgets with the same protocols as AutoAttach, so the two change
// together.
void VNCVDbDefsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kDbDefsList, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kDbDefsButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVDbDefsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    // List choices and button presses arrive as different messages, and both are handled after the
    // base class has had its turn.
    if (change == kPopupChangedMessage && id == kDbDefsList) {
        ChooseDefinition(panel);
    } else if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) {
        for (WidgetID button : kDbDefsButtons)
            if (button == id) PressDbDefsButton(panel, id);
    }
    // Repeated after each notification that gets this far, so the set buttons follow the
    // preference even if it changed meanwhile.
    EnableSetButtons(panel);
}
