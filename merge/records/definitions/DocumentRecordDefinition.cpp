/*
 * Brings definitions from documents into the loaded set and makes them current. A route that
 * installs one reads the carried handle, takes the definition's name from a parsed duplicate,
 * passes the original to InstallAndMakeCurrent and then disposes of it. Where the code picks the
 * name itself, single-definition mode installs under the default name whatever the definition was
 * called. Settings pass through the shared DocumentSettingsCopy, so ReadSettings has to come
 * before WriteSettingsName if a document's other settings are to survive.
 */
#include "records/definitions/DocumentRecordDefinition.h"

#include <cstring>

#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IDialog.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "strings/UTF8.h"
#include "alerts/CaretParams.h"
#include "alerts/MessageKeys.h"
#include "core/DocumentSettingsSeam.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/settings/MergeModuleMode.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"

// While set, GetActiveRecordDefinitionName answers from the override, and
// ReloadDocumentRecordDefinition reads the document's settings but loads no definition.
uint8_t DefinitionOverrideOn = 0;
uint8_t OverrideUsesDocumentName = 0;
uint8_t OverrideDefinitionName[32] = {};
uint8_t DataPreviewOpen = 0;
// When set, a reload that cannot find the document's definition in the loaded set leaves status 64
// in EngineStatus and the name in MissingDefinitionName.
uint8_t ReportMissingDefinition = 0;
uint8_t MissingDefinitionName[32] = {};
void (*LinksPanelRefreshHook)() = nullptr;

namespace {

constexpr int16_t kMissingDefinitionStatus = 64;

// The target must hold 32 bytes: a length byte and up to 31 characters. A null name gives an empty
// one.
void CopyName(uint8_t* target, const uint8_t* name) {
    std::memset(target, 0, 32);
    if (name) CopySpanToPStr(target, name[0], name + 1, 32);
}

void DefaultName(uint8_t* name) {
    // The default name is message text 18, not a constant, so comparisons with it have to fetch it
    // afresh.
    PStr255 text;
    GetMessagePStr(text, 18);
    CopyName(name, text);
}


// The lookup's status is ignored: a failed lookup leaves `found` null and counts as not loaded.
bool InSet(const uint8_t* name) {
    RecordDefinition* found = nullptr;
    FindRecordDefinition(name, &found, 0);
    return found != nullptr;
}

void RefreshPanel() {
    if (LinksPanelRefreshHook) LinksPanelRefreshHook();
}

// The caller owns the returned handle and must dispose of it. Null covers both a failed read and a
// document that carries nothing.
MemHandle ReadCarried(const UIDRef& document) {
    MemHandle carried = nullptr;
    if (GetDocumentAttachedData(document, 1, &carried, MergeModuleMode) != 1) return nullptr;
    return carried;
}

// Reads into a local record first, so a failed read leaves the shared copy as it was.
bool ReadSettings(const UIDRef& document) {
    DocumentSettingsRecord record{};
    if (SetDocumentAttachedData(document, 1, &record, MergeModuleMode) != 1) return false;
    DocumentSettingsCopy = record;
    return true;
}

bool WriteSettingsName(const UIDRef& document, const uint8_t* name) {
    // `name` must not point into DocumentSettingsCopy, because the field is cleared before the
    // name is copied.
    std::memset(DocumentSettingsCopy.definitionName, 0, sizeof DocumentSettingsCopy.definitionName);
    CopyName(DocumentSettingsCopy.definitionName, name);
    return SetDocumentAttachedData(document, 2, &DocumentSettingsCopy, MergeModuleMode) == 1;
}

// Installs the carried definition under `installName` and makes it current.
int16_t InstallAndMakeCurrent(MemHandle carried, const uint8_t* innerName, const uint8_t* installName) {
    // `innerName` is the definition's name within the carried text, `installName` the name it gets
    // in the loaded set. The second call goes by the installed name, so the install has to come
    // first.
    int16_t status = LoadRecordDefinitionSlug(innerName, installName, carried, 0, 0);
    if (status != 0) {
        // Kept here because several callers return only a general failure code of their own.
        EngineStatus = status;
        return status;
    }
    return LoadRecordDefinitionAndRules(installName);
}

}  // namespace

const uint8_t* GetActiveRecordDefinitionName() {
    // One buffer serves all calls: the next call overwrites the text, so a caller that needs to
    // keep the name must copy it.
    static uint8_t name[32];
    if (!DefinitionOverrideOn) {
        CopyName(name, GetCurrentRecordDefinitionName());
    } else if (OverrideUsesDocumentName) {
        // This is the name in the record last put into the shared copy; the document itself is not
        // read here.
        CopyName(name, DocumentSettingsCopy.definitionName);
    } else {
        CopyName(name, OverrideDefinitionName);
    }
    return name;
}

// Fetches only a name: it parses a duplicate, copies the name of the definition at `index` and
// drops the scratch set, leaving the loaded set alone. Unreadable text or a missing index leaves
// `name` empty with the incoming status unchanged, so callers have to look at the name itself.
int16_t LoadRecordDefinitionForDocument(MemHandle carried, int32_t index, uint8_t* name, int16_t status) {
    if (name) std::memset(name, 0, 32);
    if (status != 0 || !carried) return status;
    MemHandle copy = carried;
    // HandToHand puts a duplicate in `copy`. The parser consumes that one, and the caller's handle
    // stays valid for the install that usually follows.
    if (HandToHand(&copy) != 0) return 134;
    const uint8_t setName[] = "\x0DTemporary RDS";
    RecordDefinitionSet* sets = nullptr;
    RecordDefinitionSet* scratch = nullptr;
    if (ParseRecordDefinitionText(setName, 0, copy, &sets, &scratch, 0, 0) != 0 || !scratch) return status;
    RecordDefinition* definition = nullptr;
    GetRecordDefinitionAt(scratch->head, index, &definition, 0);
    // Copied out before the scratch set, which holds the definition, is disposed of.
    if (definition && name) CopyName(name, definition->name);
    DisposeRecordDefinitionSet(scratch, &sets);
    return status;
}

int16_t LoadFrontDocumentDefinitionAs(const uint8_t* installName) {
    const UIDRef document = FrontDocumentRef();
    MemHandle carried = document.IsNil() ? nullptr : ReadCarried(document);
    // The same code stands for no front document and for one that carries no definition.
    if (!carried) return -6002;
    uint8_t carriedName[32];
    LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
    const int16_t status = InstallAndMakeCurrent(carried, carriedName, installName);
    DisposeHandle(carried);
    return status;
}

bool GetDocumentRecordDefinitionName(uint8_t* name) {
    if (name) std::memset(name, 0, 32);
    const UIDRef document = FrontDocumentRef();
    if (document.IsNil()) return false;
    MemHandle carried = ReadCarried(document);
    if (!carried) return false;
    // True only says that a text is carried; the name is still empty when that text cannot be
    // read.
    LoadRecordDefinitionForDocument(carried, 0, name, 0);
    DisposeHandle(carried);
    return true;
}

void ReloadDocumentRecordDefinition(const UIDRef& document) {
    // A merge run keeps the definition it started with.
    if (MergeRunFlag() || document.IsNil()) return;
    uint8_t documentName[32];
    if (ReadSettings(document))
        CopyName(documentName, DocumentSettingsCopy.definitionName);
    else
        CopyName(documentName, GetCurrentRecordDefinitionName());
    // Tested after the settings were read, so that DocumentSettingsCopy already holds this
    // document's name for an override that uses it.
    if (DefinitionOverrideOn) return;

    uint8_t defaultName[32];
    DefaultName(defaultName);
    // A document with a name of its own is served from the loaded set, and its carried text is not
    // consulted. With the default name, or in single-definition mode, the carried text is
    // installed instead. For example, a document naming "Clients" in single-definition mode has
    // its carried definition installed under the default name, and its settings then name the
    // default.
    if (!SamePStrNoCase(documentName, defaultName) && !SingleDefinitionMode) {
        if (InSet(documentName)) {
            LoadRecordDefinitionAndRules(documentName);
        } else {
            if (ReportMissingDefinition) {
                EngineStatus = kMissingDefinitionStatus;
                CopyName(MissingDefinitionName, documentName);
            }
            LoadRuleData(nullptr, nullptr, 0);
        }
    } else if (MemHandle carried = ReadCarried(document)) {
        uint8_t carriedName[32];
        LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
        // The settings change only after a successful install, so a failed one leaves the document
        // naming what it named before.
        if (InstallAndMakeCurrent(carried, carriedName, defaultName) == 0) WriteSettingsName(document, defaultName);
        DisposeHandle(carried);
    }
    RefreshPanel();
}

// Returns 0 when there is nothing to do or the definition was installed, and -1 when the install
// fails, nothing is carried for a missing definition, or the user declines. Bit 0 of `flags` is
// set only when a definition was installed from the document.
int16_t LoadDocumentRecordDefinition(int16_t* flags) {
    const UIDRef document = FrontDocumentRef();
    if (document.IsNil()) return 0;
    if (!ReadSettings(document)) {
        // Starts from a blank record, since the shared copy may still hold another document's
        // settings. The document then takes on the current definition's name.
        DocumentSettingsCopy = DocumentSettingsRecord{};
        WriteSettingsName(document, GetCurrentRecordDefinitionName());
        return 0;
    }
    uint8_t defaultName[32], wanted[32];
    DefaultName(defaultName);
    CopyName(wanted, SingleDefinitionMode ? defaultName : DocumentSettingsCopy.definitionName);
    // Being in the loaded set is enough: the definition is not made current here.
    if (InSet(wanted)) return 0;

    MemHandle carried = ReadCarried(document);
    if (SingleDefinitionMode) {
        if (!carried) return 0;
        uint8_t carriedName[32];
        LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
        const int16_t status = InstallAndMakeCurrent(carried, carriedName, defaultName);
        DisposeHandle(carried);
        if (status != 0) return -1;
        WriteSettingsName(document, defaultName);
        if (flags) *flags |= 1;
        return 0;
    }
    if (!carried) {
        ShowErrorAlertParams(nullptr, 105, wanted, nullptr, nullptr);
        return -1;
    }
    uint8_t carriedName[32];
    LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
    // The document takes the carried definition's name before the question is asked, so the name
    // stays changed whatever the answer.
    WriteSettingsName(document, carriedName);
    PMString question("0x1B9E00kVNCVWarningMissingDDF", PMString::kTranslateDuringCall);
    PMString shownName;
    shownName.SetPlatformString(std::string_view(reinterpret_cast<const char*>(carriedName + 1), carriedName[0]));
    ReplaceCaretParamsPM(question, &shownName);
    const bool yes = AskAbortOrContinuePM(question, true, 2);
    int16_t status = -1;
    // `yes` is tested first, so a refusal leaves the loaded set untouched.
    if (yes && InstallAndMakeCurrent(carried, carriedName, carriedName) == 0) {
        if (flags) *flags |= 1;
        status = 0;
    }
    DisposeHandle(carried);
    return status;
}

int16_t LoadRecordDefinitionForCommand(const UIDRef& source, const UIDRef& target, int16_t force, uint8_t* name) {
    if (name) std::memset(name, 0, 32);
    if (source.IsNil()) return -1;
    // Reading the source's settings fills the shared copy, so the write further down gives the
    // target the source's whole record with the installed name in it.
    MemHandle carried = ReadSettings(source) ? ReadCarried(source) : nullptr;
    if (!carried) return -6002;
    uint8_t carriedName[32];
    LoadRecordDefinitionForDocument(carried, 0, carriedName, 0);
    if (name) CopyName(name, carriedName);
    int16_t result = 0;
    // A definition already loaded under the carried name is kept unless `force` is non-zero; the
    // call then only reports the name and returns 0.
    if (!InSet(carriedName) || force) {
        uint8_t defaultName[32], installName[32];
        DefaultName(defaultName);
        CopyName(installName, SingleDefinitionMode ? defaultName : carriedName);
        InstallAndMakeCurrent(carried, carriedName, installName);
        // For a name other than the default the target gets only its settings record; the step
        // that also stores the carried text is kept for the default name.
        if (!WriteSettingsName(target, installName)) result = -1;
        else if (SamePStrNoCase(installName, defaultName)) SaveRecordDefinitionWithDocument(target);
        RefreshPanel();
    }
    DisposeHandle(carried);
    return result;
}

namespace {

constexpr int16_t kDocumentCannotBeOpened = 94;
constexpr int16_t kNoCarriedDefinition = 346;
constexpr int16_t kReplaceQuestion = 21;
constexpr const char* kImportNameTitle = "0x1B9B00kVNCVImportDDFNameTitleKey";

// The open document kept in `file`, or nil.
UIDRef OpenDocumentOfFile(const IDFile& file) {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
    if (!list) return UIDRef::gNull;
    InterfacePtr<IDocument> document(list->FindDocByFile(file));
    return document ? ::GetUIDRef(document) : UIDRef::gNull;
}

UIDRef OpenWithoutWindow(const IDFile& file) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    UIDRef document = UIDRef::gNull;
    if (!utils) return UIDRef::gNull;
    // A nil reference counts as a failure even when the call itself reports success.
    if (utils->OpenDocument(file, 0, false, &document) != 0 || document.IsNil()) {
        // The failure is reported here, with its own message; the host's
        // code would otherwise stop the document operations that follow.
        ClearGlobalErrorCode();
        return UIDRef::gNull;
    }
    return document;
}

void CloseWithoutSaving(const UIDRef& document) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    if (handler) handler->Close(document, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

// The name of the first definition of a carried text (32 bytes); the
// reader's status when the text holds none it can read (the handle stays
// the caller's).
int16_t ReadCarriedName(MemHandle carried, uint8_t* name) {
    std::memset(name, 0, 32);
    MemHandle copy = carried;
    if (HandToHand(&copy) != 0) return 134;
    const uint8_t setName[] = "\x0DTemporary RDS";
    RecordDefinitionSet* sets = nullptr;
    RecordDefinitionSet* scratch = nullptr;
    const int16_t read = ParseRecordDefinitionText(setName, 0, copy, &sets, &scratch, 0, 0);
    // A text that parses without error but yields no set still counts as carrying no definition.
    if (read != 0 || !scratch) return read != 0 ? read : kNoCarriedDefinition;
    RecordDefinition* definition = nullptr;
    GetRecordDefinitionAt(scratch->head, 0, &definition, 0);
    if (definition) CopyName(name, definition->name);
    DisposeRecordDefinitionSet(scratch, &sets);
    // The set is gone by now, so `definition` may only be tested for null; the name was copied out
    // earlier. A definition with an empty name is refused as well.
    return definition && name[0] ? 0 : kNoCarriedDefinition;
}

// The definition name in the front document's settings, without touching
// the global copy (empty without a front document or settings).
void FrontDocumentName(const UIDRef& front, uint8_t* name) {
    std::memset(name, 0, 32);
    DocumentSettingsRecord record{};
    if (!front.IsNil() && SetDocumentAttachedData(front, 1, &record, MergeModuleMode) == 1)
        CopyName(name, record.definitionName);
}

// The name dialog with `name` as the proposal; false when cancelled.
bool EditImportName(uint8_t* name) {
    PStr255 edited;
    CopyPStr(edited, name);
    GetNameDialogRequest& request = GetNameRequest();
    // The request object is shared between uses of the dialog, so it is reset to its defaults
    // before this request is filled in.
    request = GetNameDialogRequest{};
    request.prompt = PMString(kImportNameTitle);
    request.name = edited;
    request.capacity = sizeof edited;
    request.minimumLength = 1;
    request.lengthLimit = 32;  // a definition's name holds 31 characters
    // Set to failure beforehand, so a dialog that ends without storing a result counts as
    // cancelled.
    request.result = -1;
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (request.result != 0) return false;
    // `name` changes only on acceptance; after a cancel it still holds the proposal.
    CopyName(name, edited);
    return true;
}

bool AskToReplace(const uint8_t* name) {
    PStr255 question, kind;
    GetMessagePStr(question, kReplaceQuestion);
    CopyCStrToPStr(kind, "Database Definition");
    return AskAbortOrContinueParams(question, kind, name, nullptr, true, 2);
}

// The front document names `name` in its own settings record (its other
// settings stay its own).
bool NameInFrontDocument(const UIDRef& front, const uint8_t* name) {
    // When the front document has no settings to read, a blank record is used, so settings left in
    // the shared copy by another document are not written to it.
    if (!ReadSettings(front)) DocumentSettingsCopy = DocumentSettingsRecord{};
    return WriteSettingsName(front, name);
}

}  // namespace

// Returns 1 with `name` empty when the file cannot be opened, holds no usable definition, the name
// dialog is cancelled or the install fails. The handle read from the file is disposed of on each
// path after it is obtained.
int16_t ImportRecordDefinitionIntoDocument(const IDFile& documentFile, int16_t saveWithDocument, uint8_t* name) {
    if (name) std::memset(name, 0, 32);
    const UIDRef front = FrontDocumentRef();
    PStr255 fileName;
    CopyUTF8ToPStr(documentFile.GetName(), fileName, sizeof fileName);

    UIDRef document = OpenDocumentOfFile(documentFile);
    // Only a document opened here is closed again; one the user already had open stays open.
    const bool openedHere = document.IsNil();
    if (openedHere) document = OpenWithoutWindow(documentFile);
    if (document.IsNil()) {
        ShowErrorAlertParams(nullptr, kDocumentCannotBeOpened, fileName, nullptr, nullptr);
        return 1;
    }
    DocumentSettingsRecord settings{};
    const bool hasSettings = SetDocumentAttachedData(document, 1, &settings, MergeModuleMode) == 1;
    // Settings and carried text are both fetched before the close below, as the document is out of
    // reach afterwards.
    MemHandle carried = hasSettings ? ReadCarried(document) : nullptr;
    if (openedHere) CloseWithoutSaving(document);
    if (!carried) {
        ShowErrorAlertParams(nullptr, kNoCarriedDefinition, fileName, nullptr, nullptr);
        return 1;
    }
    uint8_t carriedName[32];
    if (const int16_t read = ReadCarriedName(carried, carriedName)) {
        DisposeHandle(carried);
        // The reader's own error where it has a text, else the plain refusal.
        int16_t shown = kNoCarriedDefinition;
        // A status from 1 to kErrorTextCount doubles as the number of its message text. Others,
        // such as a negative status, fall back to message 346.
        if (read >= 1 && read <= kErrorTextCount) shown = read;
        ShowErrorAlertParams(nullptr, shown, fileName, nullptr, nullptr);
        return 1;
    }

    uint8_t defaultName[32], frontName[32], chosen[32];
    DefaultName(defaultName);
    FrontDocumentName(front, frontName);
    const bool frontUsesDefault = !front.IsNil() && SamePStrNoCase(frontName, defaultName);
    CopyName(chosen, carriedName);
    // In single-definition mode the name is fixed, and a front document that uses the default name
    // takes the carried name as it is, so neither opens the dialog.
    if (!SingleDefinitionMode && !frontUsesDefault && !EditImportName(chosen)) {
        DisposeHandle(carried);
        return 1;
    }
    if (SingleDefinitionMode) CopyName(chosen, defaultName);
    RecordDefinition* existing = nullptr;
    const bool lookedUp = FindRecordDefinition(chosen, &existing, 0) == 0;
    // The replace question is left for a real clash. If the front document names "Clients" and the
    // imported "Orders" is already loaded, `atOnce` is false and the user is asked; without a
    // loaded "Orders" it installs straight away.
    const bool atOnce = SingleDefinitionMode || frontUsesDefault || !lookedUp || !existing;
    if (atOnce || AskToReplace(chosen)) {
        if (InstallAndMakeCurrent(carried, carriedName, chosen) != 0) {
            DisposeHandle(carried);  // the status is left in EngineStatus
            return 1;
        }
        // The front document is changed only once the install has worked. Its carried text is
        // renewed only if no question was needed, the caller asked for it and the chosen name is
        // the default.
        if (!front.IsNil()) {
            if (!NameInFrontDocument(front, chosen)) ShowErrorAlertCStr(kSavingSlugError);
            else if (atOnce && saveWithDocument && SamePStrNoCase(chosen, defaultName))
                SaveRecordDefinitionWithDocument(front);
        }
        RefreshPanel();
    }
    DisposeHandle(carried);
    // Also reached when the user declines to replace: the chosen name and 0 come back although
    // nothing was installed.
    if (name) CopyName(name, chosen);
    return 0;
}

// The result does not depend on `show`, which only controls the alert; 1 tells the caller to give
// up the change.
int16_t WarnCannotChangeDefinitionDuringPreview(int16_t show) {
    if (!DataPreviewOpen) return 0;
    if (show) ShowErrorAlertCStr("0x1B9B00kVNCVWarningCantChangeDDFDuringDataPreview");
    return 1;
}
