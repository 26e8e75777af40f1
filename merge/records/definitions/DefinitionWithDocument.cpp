/*
 * Writes the current definition's name and text onto a document, and corrects a stored definition
 * after its data source was opened. Definition changes go through an edit copy: fetch by name,
 * alter the image, store it, then look pointers up again, because a store can replace the loaded
 * entry. On a document the name is written first, and the text is left alone when that fails. The
 * name travels inside the shared DocumentSettingsCopy, which is written as a whole record.
 */
#include "records/definitions/DefinitionWithDocument.h"

#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "core/DocumentSettingsSeam.h"
#include "dialogs/PlugInDialogs.h"
#include "links/AttachedData.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/DataSources.h"
#include "records/settings/MergeModuleMode.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"

uint8_t SuppressDefinitionWithDocument = 0;
uint8_t CarryDefinitionWithDocument = 1;

namespace {

bool SamePString(const uint8_t* a, const uint8_t* b) { return ComparePStr(a, b) == 0; }


// Clearing the target first leaves no bytes of a longer old name behind a shorter new one. For the
// same reason `name` must not lie inside the target.
void CopyName(uint8_t* target, std::size_t size, const uint8_t* name) {
    std::memset(target, 0, size);
    CopySpanToPStr(target, name[0], name + 1, static_cast<int32_t>(size));
}

// Writes the current name into the settings copy and onto the document.
bool StoreName(const UIDRef& document) {
    // The whole settings copy goes out, not just the name. A caller that wants the document's
    // other settings kept must load them into DocumentSettingsCopy first.
    CopyName(DocumentSettingsCopy.definitionName, sizeof DocumentSettingsCopy.definitionName,
             GetCurrentRecordDefinitionName());
    // Selector 2 writes the record and selector 1 reads it, in spite of the function's name; a
    // result of 1 means it worked.
    return SetDocumentAttachedData(document, 2, &DocumentSettingsCopy, MergeModuleMode) == 1;
}

// The carried block replaced by the current definition's text (removed when
// it has none).
void StoreCarriedText(const UIDRef& document, MemHandle text) {
    // The caller still owns `text` and disposes of it after this returns.
    GetDocumentAttachedData(document, 2, &text, MergeModuleMode);
}

// The database check comes first, so the interface is requested only for a reference that still
// exists.
bool IsDocument(const UIDRef& ref) {
    if (!ref.ExistsInDB()) return false;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(ref));
    return document != nullptr;
}

// The named definition's edit copy: get, change, store replacing.
struct DefinitionEditCopy {
    std::unique_ptr<RecordDefinitionEdit> edit = std::make_unique<RecordDefinitionEdit>();
    std::unique_ptr<RecordDefinition> image = std::make_unique<RecordDefinition>();

    // There are two kinds of failure: the returned status for the call itself, and edit->result
    // for the name. The image is filled only when both are 0, so callers must check the status and
    // Found() before using it.
    int16_t Get(const uint8_t* name, int16_t status) {
        std::memset(edit.get(), 0, sizeof *edit);
        CopyName(edit->name, sizeof edit->name, name);
        edit->action = kEditGet;
        status = EditRecordDefinition(edit.get(), status);
        if (status == 0 && edit->result == 0) ReadEditImage(*edit, image.get());
        return status;
    }
    bool Found() const { return edit->result == 0; }
    // Needs a successful Get before it: the same edit block is used again, with only the image and
    // the action replaced.
    int16_t Store(int16_t status) {
        WriteEditImage(edit.get(), *image);
        edit->action = kEditStoreReplacing;
        return EditRecordDefinition(edit.get(), status);
    }
};

}  // namespace

UIDRef FrontDocumentRef() {
    IDocument* front = GetFrontDocument();
    if (!front) return UIDRef::gNull;
    const UIDRef ref = ::GetUIDRef(front);
    // The interface pointer is released only after the UIDRef has been taken from it.
    front->Release();
    return ref;
}

// Past the first check each path returns 0, so a caller that has just saved a definition does not
// take a failed document write for an engine error.
int16_t SaveRecordDefinitionSlug(int16_t status) {
    if (status != 0) return status;
    const UIDRef document = FrontDocumentRef();
    if (document.IsNil()) return 0;
    if (!StoreName(document)) return 0;
    MemHandle text = nullptr;
    if (const int16_t written = WriteRecordDefinitionToHandle(GetCurrentRecordDefinitionName(), &text, 0)) {
        // A definition that cannot be written (a value its text cannot
        // carry) leaves the copy the document carries as it was.
        ShowRecordDefinitionSaveError(written);
        return 0;
    }
    StoreCarriedText(document, text);
    if (text) DisposeHandle(text);
    return 0;
}

void SaveRecordDefinitionWithDocument(const UIDRef& document) {
    if (!IsDocument(document) || SuppressDefinitionWithDocument) return;
    DocumentSettingsRecord stored{};
    const bool hasSettings = SetDocumentAttachedData(document, 1, &stored, MergeModuleMode) == 1;
    const uint8_t* current = GetCurrentRecordDefinitionName();
    // A document without settings, or with an empty name in them, is not refused: it takes on the
    // current definition.
    if (hasSettings && stored.definitionName[0] != 0 &&
        !SamePStrNoCase(stored.definitionName, current))
        return;  // the document belongs to another definition
    // Takes over the document's own record, so that StoreName changes its name field and writes
    // the other settings back as they were.
    if (hasSettings) DocumentSettingsCopy = stored;
    if (!StoreName(document)) {
        ShowErrorAlertCStr(kSavingSlugError);
        return;
    }
    if (!CarryDefinitionWithDocument) return;
    MemHandle text = nullptr;
    if (const int16_t written = WriteRecordDefinitionToHandle(current, &text, 0)) {
        ShowRecordDefinitionSaveError(written);  // the carried copy stays as it was
        return;
    }
    if (!text) {
        // Not in the loaded set: a carried copy of the same name stays.
        MemHandle carried = nullptr;
        if (GetDocumentAttachedData(document, 1, &carried, MergeModuleMode) == 1 && carried) {
            RecordDefinitionSet* sets = nullptr;
            RecordDefinitionSet* temporary = nullptr;
            // A length-prefixed string: \x0D is 13, the number of characters in "Temporary RDS".
            // The escape ends before the T because T is no hex digit.
            const uint8_t setName[] = "\x0DTemporary RDS";
            // The parser consumes the handle.
            if (ParseRecordDefinitionText(setName, 0, carried, &sets, &temporary, 0, 0) == 0 && temporary) {
                // Compared before the set is disposed of, since the name lies inside it. Only the
                // first definition of the carried text counts.
                const bool same = temporary->head && SamePStrNoCase(temporary->head->name, current);
                DisposeRecordDefinitionSet(temporary, &sets);
                if (same) return;
            }
        }
    }
    // A null `text` gets here when nothing readable is carried or the carried definition has
    // another name; the carried block is then removed.
    StoreCarriedText(document, text);
    if (text) DisposeHandle(text);
}

int16_t OpenDataSourceForDefinition(const uint8_t* givenName, DataSource* source, RecordDefinition** definition,
                                    int16_t status) {
    if (status != 0) return status;
    if (!givenName || givenName[0] == 0 || !source) return 0;
    // The name may lie in the definition that the store below replaces.
    uint8_t name[32];
    CopyName(name, sizeof name, givenName);
    DefinitionEditCopy copy;
    status = copy.Get(name, status);
    if (status != 0 || !copy.Found()) return status;
    RecordDefinition& image = *copy.image;
    bool changed = false;
    if (source->file) {
        // Only the index path decides. When it matches, the stored data file path is left alone
        // too; when it differs, both are rewritten together.
        if (std::strncmp(source->indexPath, image.databasePath, sizeof image.databasePath) != 0) {
            std::snprintf(image.databasePath, sizeof image.databasePath, "%s", source->indexPath);
            std::snprintf(image.databaseFullPath, sizeof image.databaseFullPath, "%s",
                          EngineWork.currentDataFilePath);
            changed = true;
        }
    } else if (source->sql || source->http) {
        const SourceAccount& account = source->sql ? source->sqlAccount : source->httpAccount;
        // `fields` and `given` pair up by position (data source name, user id, password), so their
        // order must stay the same.
        uint8_t* fields[3] = {source->sql ? image.odbcDataSourceName : image.httpDataSourceName,
                              source->sql ? image.odbcUserId : image.httpUserId,
                              source->sql ? image.odbcPassword : image.httpPassword};
        const uint8_t* given[3] = {account.dataSourceName, account.userId, account.password};
        // Stops at the first difference, but the copy below then takes all three texts. If only
        // the password differs, i = 2 sets `changed` and the name and user id are copied along
        // with it. Each copy moves 256 bytes, so fields and account texts must be that large.
        for (int i = 0; i < 3 && !changed; ++i) changed = !SamePString(fields[i], given[i]);
        if (changed)
            for (int i = 0; i < 3; ++i) std::memcpy(fields[i], given[i], 256);
    }
    if (changed) {
        status = copy.Store(status);
        if (status == 0) status = SaveRecordDefinitionSlug(status);
    }
    if (definition) {
        *definition = nullptr;
        // The store may have replaced the entry this pointed to, so it is found again through the
        // local copy of the name.
        status = FindRecordDefinition(name, definition, status);
    }
    // Also runs after a failed store, so the global pointer is looked up afresh either way.
    RefreshCurrentRecordDefinition();
    return status;
}

int16_t SaveCurrentRecordDefinitionSlug(uint8_t* noSource, int16_t status, const char* dataFilePath) {
    if (status != 0) return status;
    RecordDefinition* definition = nullptr;
    status = FindCurrentRecordDefinition(&definition, status);
    if (status != 0 || !definition) return status;
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    status = GetRecord(definition, 0, 1, 0, &source, &sourceStatus, nullptr, nullptr, status, dataFilePath);
    // The source decides here, not the status. With a source and a non-zero status the next call
    // hands the status straight back, and the name is still stored with the front document.
    if (!source) {
        if (noSource) *noSource = 1;
        return status;
    }
    uint8_t name[32];
    CopyName(name, sizeof name, definition->name);
    status = OpenDataSourceForDefinition(name, source, &definition, status);
    const UIDRef document = FrontDocumentRef();
    if (!document.IsNil() && !StoreName(document)) ShowErrorAlertCStr(kSavingSlugError);
    return status;
}

int16_t SaveCurrentRecordDefinition(const uint8_t* name, int16_t recordDelimiter) {
    const uint8_t* chosen = name && name[0] ? name : GetCurrentRecordDefinitionName();
    DefinitionEditCopy copy;
    int16_t status = copy.Get(chosen, 0);
    if (status != 0 || !copy.Found()) return status;
    // The record delimiter code is kept in the osType field.
    copy.image->osType = recordDelimiter;
    status = copy.Store(status);
    // A store can be refused through edit->result while the status is 0; the document is then left
    // untouched and 0 comes back.
    if (status != 0 || copy.edit->result != 0) return status;
    RefreshCurrentRecordDefinition();
    return SaveRecordDefinitionSlug(status);
}

int16_t OpenCurrentDataSource(const uint8_t* name, RecordDefinition** definition, int16_t status) {
    if (status != 0 || !definition || !*definition) return status;
    RecordDefinition* def = *definition;
    // Three quick exits return the status unchanged: a data access mode other than 0, an index
    // file that is already there, and a data file that cannot be found and so cannot be indexed.
    if (ResolveDataAccessMode(def->dataAccessMode) != 0) return status;
    struct stat info;
    if (def->databasePath[0] && ::stat(def->databasePath, &info) == 0) return status;
    if (!def->databaseFullPath[0] || ::stat(def->databaseFullPath, &info) != 0) return status;
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    char dataFile[sizeof def->databaseFullPath];
    // A local copy, so that the path handed to GetRecord does not lie in the definition it is
    // working on.
    std::snprintf(dataFile, sizeof dataFile, "%s", def->databaseFullPath);
    status = GetRecord(def, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, status, dataFile);
    if (status != 0) return status;
    return OpenDataSourceForDefinition(name, source, definition, status);
}
