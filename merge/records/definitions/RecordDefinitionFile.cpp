// The "Record Definitions" file and the texts that move definitions in and
// out of the set: loading, saving through "rds.tmp", import, export and the
// definitions that documents carry.
#include <cctype>
#include <cstring>
#include <string>

#include "FileUtils.h"
#include "FourCharCode.h"
#include "SDKFileOpenChooser.h"
#include "SDKFileSaveChooser.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileQueries.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/ModuleSourceConfirmation.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"
#include "records/settings/SettingsFolders.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "files/PathStrings.h"

namespace {

constexpr uint32_t kCreator = MakeFourCharCode("VnXt");
constexpr const char* kTemporaryFileName = "rds.tmp";
constexpr int16_t kImportTitleMessage = 15;
constexpr int16_t kExportTitleMessage = 37;
constexpr int16_t kExportFileNameMessage = 38;

// Set while an import reads: the definitions read get no database paths.
bool gPathsIgnored = false;

// Scope guard around the import's parse, so the flag drops on each way out. It does not nest: the
// destructor writes false and does not restore an earlier value.
struct PathsIgnored {
    PathsIgnored() { gPathsIgnored = true; }
    ~PathsIgnored() { gPathsIgnored = false; }
};

// The strict comparison leaves room for the terminating NUL in a buffer of kPathBufferSize bytes.
bool Fits(const std::string& path) { return !path.empty() && path.size() < kPathBufferSize; }

// The text is translated already: the choosers must not look it up again.
PMString MessageText(int16_t number) {
    PStr255 text;
    GetMessagePStr(text, number);
    PMString result;
    MakePMStringFromPStr(result, text, false);
    return result;
}

// The set's fileName is the sort key, so it must hold its final value before the set is linked.
void LinkSet(RecordDefinitionSet** sets, RecordDefinitionSet* set) {
    LinkInNameOrder(sets, set, [](const RecordDefinitionSet* s) { return s->fileName; });
}

// Takes a set out of the circular, doubly linked list. The head moves on to the next set when the
// head itself leaves. With a null or empty list just the set's own links are reset.
void UnlinkSet(RecordDefinitionSet** sets, RecordDefinitionSet* set) {
    if (sets && *sets) {
        // A set that is its own neighbour is either the sole member or in no list at all; the head
        // is cleared only in the first case.
        if (set->next == set) {
            if (*sets == set) *sets = nullptr;
        } else {
            set->previous->next = set->next;
            set->next->previous = set->previous;
            if (*sets == set) *sets = set->next;
        }
    }
    // Linking the set to itself makes a second unlink harmless and leaves it ready for another
    // list.
    set->next = set->previous = set;
}

// Compares addresses, not names, so a definition of the same name in another set does not count.
// The nodes form a ring, hence the test at the end of the loop: the start node is also where the
// walk stops.
bool Holds(const RecordDefinitionSet* set, const RecordDefinition* definition) {
    const RecordDefinitionNode* node = set->head;
    if (!node || !definition) return false;
    do {
        if (node->definition == definition) return true;
        node = node->next;
    } while (node != set->head);
    return false;
}

// A carried path that is not an absolute path of this system (a drive
// letter, a backslash, a relative path) names nothing here.
bool IsLocalAbsolutePath(const char* path) { return path[0] == '/' && !std::strchr(path, '\\'); }

// Empty paths are skipped. One foreign path is enough, and the caller then clears both.
bool CarriesForeignPaths(const RecordDefinition* definition) {
    for (const char* path : {definition->databasePath, definition->databaseFullPath})
        if (path[0] && !IsLocalAbsolutePath(path)) return true;
    return false;
}

void ClearPaths(RecordDefinition* definition) {
    std::memset(definition->databasePath, 0, sizeof definition->databasePath);
    std::memset(definition->databaseFullPath, 0, sizeof definition->databaseFullPath);
}

// The current definition after a load: the built-in one in
// SingleDefinitionMode (its status alone counts), else the first.
int16_t ChooseCurrentDefinition(uint8_t* outName, int16_t status) {
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (SingleDefinitionMode) {
        uint8_t name[32];
        GetMessageName(name, kDefaultDefinitionMessage);
        // The incoming status is replaced here, so an earlier load error does not reach the caller
        // in this mode.
        status = MakeRecordDefinitionCurrent(name, 0);
    } else if (set && set->head) {
        status = MakeRecordDefinitionCurrent(set->head->definition->name, status);
    }
    // The name comes from the definition that really became current, which need not be the one
    // asked for. The limit of 32 covers the length byte and up to 31 characters.
    if (outName && CurrentRecordDefinition) {
        const uint8_t* name = CurrentRecordDefinition->name;
        CopySpanToPStr(outName, name[0], name + 1, 32);
    }
    return status;
}

// Deletes the file and creates it empty; false when it cannot be created.
bool CreateEmptyFile(const std::string& path) {
    int16_t error = 0;
    // The outcome of the deletion is not looked at, because the file may not exist yet; the
    // creation below decides.
    DeleteFile(path.c_str(), &error, 0);
    return CreateFileWithType(path.c_str(), kCreator, kTextFileType, &error, 0) == 0;
}

// Keeps the last path component, cut to 255 bytes; name must have room for 256.
void PathToPStr(const std::string& path, uint8_t* name) {
    const std::string file = IDFile(path).GetName();
    CopySpanToPStr(name, static_cast<int32_t>(file.size()), file.data(), 256);
}

}  // namespace

// ---- sets ----------------------------------------------------------------------

int16_t ParseRecordDefinitionText(const uint8_t* setName, int16_t file, MemHandle handle,
                                  RecordDefinitionSet** sets, RecordDefinitionSet** result, uint8_t acceptEmpty,
                                  int16_t status) {
    // With a zero status this takes over both inputs: the file is closed and the handle disposed
    // of, whether reading succeeds or fails. A caller that still needs its handle must pass a
    // copy. With a nonzero status nothing is touched.
    if (status) return status;
    if (result) *result = nullptr;
    RecordDefinitionSet* set = AllocateRecordDefinitionSet(setName);
    // Stays 41 when the set cannot be allocated; otherwise the reader's status replaces it.
    int16_t read = 41;
    if (set) {
        if (sets) LinkSet(sets, set);
        RecordDefinitionTokenState state{};
        state.pathsIgnored = gPathsIgnored ? 1 : 0;
        read = ReadRecordDefinitionStream(file, handle, set, &state, 0);
    }
    if (file > 0) CloseFile(file);
    DisposeHandle(handle);
    // 108 is the reader's status for a text without a signature. It is accepted on request,
    // because a file that was just created empty cannot have one.
    if (set && (read == 0 || (read == 108 && acceptEmpty))) {
        if (result) *result = set;
        return 0;
    }
    // The set was linked before reading, so a failed one has to leave the list as well as be
    // released.
    if (set) DisposeRecordDefinitionSet(set, sets);
    return read;
}

void DisposeRecordDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** sets) {
    if (!set) return;
    // The links live in the set itself, so it must leave the list before its memory goes.
    UnlinkSet(sets, set);
    // Must be asked before the release, since the answer comes from walking the set's nodes.
    const bool heldCurrent = Holds(set, CurrentRecordDefinition);
    ReleaseRecordDefinitionSet(set);
    // The current definition went with the set, so a new one has to be chosen. This comes last,
    // when the set is already off its list.
    if (heldCurrent) RefreshCurrentRecordDefinition();
}

int16_t ClearRecordDefinitionSet(int16_t status) {
    if (status) return status;
    // Each disposal moves the list head to the next set, or to null after the last one, which ends
    // the loop.
    while (LoadedRecordDefinitionSets)
        DisposeRecordDefinitionSet(LoadedRecordDefinitionSets, &LoadedRecordDefinitionSets);
    // Overrides whatever the refreshes during the disposals have left here.
    CurrentRecordDefinition = nullptr;
    return 0;
}

int16_t SaveAndClearRecordDefinitionSet(int16_t status) {
    if (status) return status;
    // Saving must come before clearing, which discards the definitions. A save error is shown and
    // returned, but the sets are cleared all the same.
    const int16_t saved = SaveRecordDefinitionsIfDirty(0);
    ShowRecordDefinitionSaveError(saved);
    ClearRecordDefinitionSet(0);
    return saved;
}

// ---- the file --------------------------------------------------------------------

int16_t LoadRecordDefinitionFile(uint8_t recreate, RecordDefinitionSet** sets, uint8_t* outByte, int16_t status) {
    if (status) return status;
    if (outByte) *outByte = 0;
    // The program's own file is read with its database paths.
    gPathsIgnored = false;
    IDFile file;
    GetRecordDefinitionsFile(&file);
    const std::string& path = file.GetPath();
    if (!Fits(path)) return 54;
    bool created = false;
    // With recreate set, an existing file is replaced by an empty one and its definitions are
    // given up.
    if (recreate || !FileExists(path.c_str())) {
        if (!CreateEmptyFile(path)) return 54;
        created = true;
    }
    int16_t descriptor = -1;
    int16_t error = 0;
    if (OpenFile(path.c_str(), 3, &descriptor, &error, 0) != 0) return 45;
    uint8_t name[256];
    PathToPStr(path, name);
    RecordDefinitionSet* set = nullptr;
    // The parse closes the descriptor, so there is no close here. Passing created as acceptEmpty
    // lets a new, empty file through, while an existing file without a signature fails with 108.
    if (int16_t read = ParseRecordDefinitionText(name, descriptor, nullptr, sets, &set, created ? 1 : 0, 0))
        return read;
    const int16_t result = CreateDefaultRecordDefinition(set, 0);
    // Fits has bounded the length of this path above.
    if (result == 0) std::strcpy(set->filePath, path.c_str());
    return result;
}

int16_t LoadRecordDefinitions(uint8_t recreate, uint8_t* outByte, uint8_t* outName, int16_t status) {
    if (status) return status;
    const int16_t loaded = LoadRecordDefinitionFile(recreate, &LoadedRecordDefinitionSets, outByte, 0);
    // A load error is returned at once if no set is there. Otherwise it travels on as the status
    // of the next two calls.
    if (!LoadedRecordDefinitionSets) return loaded;
    return ChooseCurrentDefinition(outName, EnsureDefaultEntries(0, loaded));
}

namespace {

PMString PlatformText(const std::string& bytes) {
    PStr255 text;
    CopySpanToPStr(text, static_cast<int32_t>(bytes.size()), bytes.data(), sizeof text);
    PMString result;
    // Translation is off, because these bytes are names and values from the definitions, not
    // message keys.
    MakePMStringFromPStr(result, text, false);
    return result;
}

// Gives null when there is no recorded reason, which makes the caller fall back to the alert for
// the bare status.
const char* RefusalKey(RefusedValue reason) {
    switch (reason) {
    case RefusedValue::LineBreak:
        return "0x1B9E00kVNCVErrorDefinitionValueLineBreak";
    case RefusedValue::NulByte:
        return "0x1B9E00kVNCVErrorDefinitionValueNulByte";
    case RefusedValue::Colon:
        return "0x1B9E00kVNCVErrorDefinitionFieldNameColon";
    case RefusedValue::NoName:
        return "0x1B9E00kVNCVErrorDefinitionWithoutName";
    case RefusedValue::None:
        break;
    }
    return nullptr;
}

}  // namespace

void ShowRecordDefinitionSaveError(int16_t status) {
    if (!status) return;
    const RecordDefinitionRefusal& refusal = LastRecordDefinitionRefusal();
    // The last refusal belongs to status 47; with another status it could stem from an earlier
    // save, so it is not used.
    const char* key = status == 47 ? RefusalKey(refusal.reason) : nullptr;
    if (!key) {
        ShowErrorAlert(nullptr, status);
        return;
    }
    const PMString definition = PlatformText(refusal.definition);
    // For a colon the offending text is the field name, held in value; for the other reasons the
    // entry tells the user where to look.
    const PMString where = PlatformText(refusal.reason == RefusedValue::Colon ? refusal.value : refusal.entry);
    const PMString keyword = PMString(refusal.keyword.c_str(), PMString::kNoTranslate);
    ShowErrorAlertKeyParams(key, &definition, &keyword, &where);
}

int16_t SaveRecordDefinitionsIfDirty(int16_t status) {
    if (status) return status;
    // Looks at the first set of the list; other sets are not saved here.
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    return set && set->dirty ? WriteRecordDefinitionSet(set, 0) : 0;
}

int16_t WriteRecordDefinitionSet(RecordDefinitionSet* set, int16_t status) {
    if (status) return status;
    if (!set) return 0;
    const int16_t result = WriteRecordDefinitionSetTo(set, set->filePath, 0);
    // The flag is cleared after a successful write only, so a failed save is tried again next
    // time.
    if (result == 0) set->dirty = 0;
    return result;
}

// Writes the whole set to a temporary file in the target's folder and then exchanges the two.
// Until the exchange the target keeps its old contents, so a write that fails halfway costs
// nothing. The set's dirty flag is left to the caller.
int16_t WriteRecordDefinitionSetTo(RecordDefinitionSet* set, const char* targetPath, int16_t status) {
    if (status) return status;
    if (!set || !targetPath) return 0;
    const IDFile target(targetPath);
    IDFile temporary = target.GetFolder();
    // Both parts are needed: the folder for the temporary file and the name for the exchange.
    if (target.GetName().empty() || temporary.IsEmpty()) return 46;
    FileUtils::AppendPath(&temporary, kTemporaryFileName);
    const std::string& path = temporary.GetPath();
    if (!Fits(path) || !CreateEmptyFile(path)) return 46;
    // An empty set skips the writing, and the empty temporary file then replaces the target.
    if (set->head) {
        int16_t descriptor = -1;
        int16_t error = 0;
        if (OpenFile(path.c_str(), 3, &descriptor, &error, 0) != 0) return 45;
        int16_t result = 0;
        const RecordDefinitionNode* node = set->head;
        do {
            // The previous result goes in as the status, and the loop condition stops at the first
            // failure, whose code is returned after the close.
            result = WriteRecordDefinition(node->definition, descriptor, nullptr, result);
            node = node->next;
        } while (node != set->head && result == 0);
        CloseFile(descriptor);
        // The unfinished temporary file stays behind; the next save to this folder deletes it
        // before it starts.
        if (result) return result;
    }
    // The exchange leaves the old contents under the temporary name.
    if (RenameFile(path.c_str(), target.GetPath().c_str(), 0) != 0) return 106;
    DeleteFile(path.c_str(), nullptr, 0);
    return 0;
}

// ---- texts in and out ----------------------------------------------------------------

int16_t WriteRecordDefinitionToHandle(const uint8_t* name, MemHandle* handle, int16_t status) {
    // The result 0 does not promise a text: an unknown name also gives 0, with a null handle, so
    // callers must test the handle. A handle that comes back belongs to the caller.
    if (status) return status;
    if (!handle) return 0;
    *handle = nullptr;
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(name, &definition, 0);
    if (!definition) return 0;
    MemHandle text = NewHandle(0);
    if (!text) return 135;
    // File 0 together with a handle sends the text to memory instead of to a file.
    const int16_t result = WriteRecordDefinition(definition, 0, text, 0);
    if (result) {
        DisposeHandle(text);
        return result;
    }
    *handle = text;
    return 0;
}

namespace {

// Installs a carried text. One that comes from outside (a document) has its
// module source marked for the user's confirmation; the import's own backup
// of the built-in definition does not.
int16_t InstallCarriedDefinition(const uint8_t* innerName, const uint8_t* installName, MemHandle handle,
                                 uint8_t clearPaths, bool fromOutside) {
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    // Without a loaded set, a text or a name to install under there is nothing to do, and this is
    // not an error.
    if (!set || !handle || !installName || installName[0] == 0) return 0;
    MemHandle copy = handle;
    // The parse empties and disposes of the handle it gets, while the caller's handle has to
    // survive.
    if (HandToHand(&copy) != 0) return 134;
    uint8_t scratchName[32];
    CopyCStrToPStr(scratchName, "Temporary RDS");
    // The carried text is read into a list of its own, so a bad text cannot disturb the loaded
    // set. If the parse fails, it has already released both the copy and the scratch set.
    RecordDefinitionSet* scratchList = nullptr;
    RecordDefinitionSet* scratch = nullptr;
    if (int16_t read = ParseRecordDefinitionText(scratchName, 0, copy, &scratchList, &scratch, 0, 0)) return read;

    RecordDefinitionNode* carried = nullptr;
    FindRecordDefinitionNode(scratch->head, innerName, &carried, 0);
    int16_t result = 0;
    if (carried) {
        RecordDefinition* definition = carried->definition;
        // Cleared in full first, so that a shorter name leaves no bytes of the longer one behind
        // it.
        std::memset(definition->name, 0, sizeof definition->name);
        CopySpanToPStr(definition->name, installName[0], installName + 1, sizeof definition->name);
        if (clearPaths || CarriesForeignPaths(definition)) ClearPaths(definition);
        // The copy goes in before the old definition goes, so a failure
        // leaves the old one in place.
        RecordDefinitionNode* old = nullptr;
        // Must be looked up before the copy goes in: afterwards two definitions carry this name
        // and the search could find the new one.
        FindRecordDefinitionNode(set->head, installName, &old, 0);
        RecordDefinitionNode* installed = nullptr;
        result = CopyRecordDefinition(set, carried, installName, definition->signature, &installed, 0);
        if (result == 0) {
            if (fromOutside) MarkModuleSourceUnconfirmed(installed->definition);
            if (old) RemoveRecordDefinition(set, old, 0);
            set->dirty = 1;
            // The removed definition may have been the current one, so the current one is
            // determined again.
            RefreshCurrentRecordDefinition();
        }
    }
    // Frees the carried definition too; what was installed is a copy that belongs to the loaded
    // set.
    DisposeRecordDefinitionSet(scratch, &scratchList);
    return result;
}

}  // namespace

int16_t LoadRecordDefinitionSlug(const uint8_t* innerName, const uint8_t* installName, MemHandle handle,
                                 int16_t status, uint8_t clearPaths) {
    if (status) return status;
    // The handle stays with the caller, since a copy of it is parsed.
    return InstallCarriedDefinition(innerName, installName, handle, clearPaths, true);
}

int16_t ImportRecordDefinitionFile(int16_t* cancelled, uint8_t* outName, const IDFile* file, int16_t status) {
    if (status) return status;
    if (cancelled) *cancelled = 0;
    RecordDefinitionSet* loaded = LoadedRecordDefinitionSets;
    if (!loaded) return 0;
    uint8_t builtIn[32];
    GetMessageName(builtIn, kDefaultDefinitionMessage);
    MemHandle backup = nullptr;
    // The imported file may lack the built-in definition, so the present one is kept as text and
    // put back at the end.
    WriteRecordDefinitionToHandle(builtIn, &backup, 0);

    std::string path;
    if (file) {
        path = file->GetPath();
    } else {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(MessageText(kImportTitleMessage));
        chooser.ShowDialog();
        if (!chooser.IsChosen()) {
            // Cancelling also returns 0; the caller can tell it from a finished import by this
            // flag alone.
            if (cancelled) *cancelled = 1;
            DisposeHandle(backup);
            return 0;
        }
        path = chooser.GetIDFile().GetPath();
    }
    int16_t descriptor = -1;
    int16_t error = 0;
    if (!Fits(path) || OpenFile(path.c_str(), 1, &descriptor, &error, 0) != 0) {
        DisposeHandle(backup);
        return 45;
    }
    uint8_t name[256];
    PathToPStr(path, name);
    // The import is read into a separate list. The loaded sets stay in use until the new one has
    // been read and written.
    RecordDefinitionSet* freshList = nullptr;
    RecordDefinitionSet* fresh = nullptr;
    int16_t result = 0;
    {
        // The block ends the guard right after this parse, so that later reads take paths again.
        PathsIgnored ignored;
        result = ParseRecordDefinitionText(name, descriptor, nullptr, &freshList, &fresh, 0, 0);
    }
    if (result) {
        DisposeHandle(backup);
        return result;
    }
    RecordDefinition* importedBuiltIn = nullptr;
    FindRecordDefinitionInList(fresh->head, builtIn, &importedBuiltIn, 0);
    // The file brings its own built-in definition, which wins over the backup.
    if (importedBuiltIn) {
        DisposeHandle(backup);
        backup = nullptr;
    }

    // The new set takes the loaded set's place and file.
    uint8_t* fileName = CopyTextToPool(fresh, loaded->fileName);
    // The name is copied into the new set's pool, because the loaded set is released below. If the
    // copy fails, the import ends with 41 before anything is replaced.
    if (fileName) {
        DisposePoolPtr(fresh->fileName, &fresh->pool);
        fresh->fileName = fileName;
    }
    std::memcpy(fresh->filePath, loaded->filePath, sizeof fresh->filePath);
    // These definitions come from outside, so each is marked for confirmation. This happens before
    // the write, so the marks are in place when the file is written.
    if (RecordDefinitionNode* first = fresh->head) {
        RecordDefinitionNode* node = first;
        do {
            MarkModuleSourceUnconfirmed(node->definition);
            node = node->next;
        } while (node != first);
    }
    result = fileName ? WriteRecordDefinitionSetTo(fresh, fresh->filePath, 0) : 41;
    if (result) {
        DisposeRecordDefinitionSet(fresh, &freshList);
        DisposeHandle(backup);
        return result;
    }
    // A set has one pair of links and can be in one list at a time, so it leaves the import's list
    // before it joins the loaded ones.
    DisposeRecordDefinitionSet(loaded, &LoadedRecordDefinitionSets);
    UnlinkSet(&freshList, fresh);
    LinkSet(&LoadedRecordDefinitionSets, fresh);
    // The file matches the set at this point. Putting back the backup below marks it dirty again,
    // since that definition is not in the file yet.
    fresh->dirty = 0;
    if (backup) {
        // The paths are cleared as for the rest of the import, but there is no confirmation mark,
        // because the text came from the set loaded before.
        InstallCarriedDefinition(builtIn, builtIn, backup, 1, false);
        DisposeHandle(backup);
    }
    result = EnsureDefaultEntries(0, CreateDefaultRecordDefinition(fresh, 0));
    return ChooseCurrentDefinition(outName, result);
}

int16_t ExportRecordDefinition(uint8_t* cancelled, int16_t status) {
    if (status) return status;
    if (cancelled) *cancelled = 0;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!set) return 0;
    SDKFileSaveChooser chooser;
    chooser.SetTitle(MessageText(kExportTitleMessage));
    chooser.SetFilename(MessageText(kExportFileNameMessage));
    chooser.AddFilter(MakeFourCharCode("KVT*"), MakeFourCharCode("RDDF"), PMString("ddf", PMString::kNoTranslate),
                      PMString("DDF Filter", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) {
        if (cancelled) *cancelled = 1;
        return 0;
    }
    const std::string path = chooser.GetIDFile().GetPath();
    // The chosen file is replaced by an empty one before the set is written. Status 48 means the
    // old file could not be deleted, 49 that the path is too long or the file could not be
    // created.
    if (!Fits(path)) return 49;
    int16_t error = 0;
    if (DeleteFile(path.c_str(), &error, 0) != 0) return 48;
    if (CreateFileWithType(path.c_str(), kCreator, kTextFileType, &error, 0) != 0) return 49;
    // Exports every definition of the first loaded set. The set keeps its own file path and dirty
    // flag, so an export does not count as a save.
    return WriteRecordDefinitionSetTo(set, path.c_str(), 0);
}
