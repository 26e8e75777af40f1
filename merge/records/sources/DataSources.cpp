/*
 * Turns a record definition into an open data source and answers questions about one. GetRecord
 * works in a fixed order: choose file or module, have a module confirmed, let the user locate a
 * file or log in, find or add the registry node, open it, and only then hand out the source, its
 * UTF-8 flag and the current data-file path. The registry is a ring of nodes starting at
 * EngineWork.registry, and a node's heldByJob mark keeps a job from being switched to a changed
 * data file midway. ReuseOpenFileSource and GetRecordCount take a source that GetRecord handed
 * out, while GetDataFileAndIndexState works from the definition alone.
 */
#include "records/sources/DataSources.h"

#include <cstring>

#include "FileUtils.h"
#include "IDFile.h"
#include "files/FileCalls.h"
#include "files/FileQueries.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/ModuleSourceConfirmation.h"
#include "records/sources/ModuleSources.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PStrCopy.h"
#include "strings/PStrCompare.h"

namespace {

// A C text of a fixed buffer, cut at the buffer's end.
void CopyCText(char* destination, const char* source, std::size_t size) {
    // Stops one short of `size` to leave room for the terminator: with size 4, "abcdef" becomes
    // "abc". `size` must be at least 1, because the terminator is written even for an empty text.
    std::size_t length = 0;
    while (length + 1 < size && source[length]) ++length;
    std::memcpy(destination, source, length);
    destination[length] = 0;
}

// Copies whole buffers, the bytes behind each text included, since FindNode compares user and
// password over the full field. Each source buffer must therefore be as large as its destination.
void CopyAccount(SourceAccount* account, const DataSourceAccount& from) {
    std::memcpy(account->dataSourceName, from.name, sizeof account->dataSourceName);
    std::memcpy(account->userId, from.user, sizeof account->userId);
    std::memcpy(account->password, from.password, sizeof account->password);
}

// Goes by the length bytes of the account names, not by the sql and http pointers, so a node whose
// module connection is not open still counts as a module node.
bool IsModuleNode(const DataSource* source) {
    return source->sqlAccount.dataSourceName[0] || source->httpAccount.dataSourceName[0];
}

// The registered node that serves the same source: the same index file, or
// the same account (data-source name, user and password) of the module.
DataSourceNode* FindNode(const char* indexPath, const SourceAccount* account, const DataSourceModule* module) {
    DataSourceNode* head = EngineWork.registry;
    if (!head) return nullptr;
    DataSourceNode* node = head;
    do {
        DataSource* source = node->source;
        // The path comparison is exact, so two spellings of one path get two nodes.
        if (source && !module && !IsModuleNode(source) && std::strcmp(source->indexPath, indexPath) == 0)
            return node;
        if (source && module) {
            // A node of the other module, or of a file, has an empty name in this account and is
            // passed over by the length test below.
            const SourceAccount& known = *ModuleAccountOf(source, *module);
            if (known.dataSourceName[0] && SamePStrBytes(known.dataSourceName, account->dataSourceName) &&
                std::memcmp(known.userId, account->userId, sizeof known.userId) == 0 &&
                std::memcmp(known.password, account->password, sizeof known.password) == 0)
                return node;
        }
        // The list is a ring without a null end; the head is examined first and reaching it again
        // ends the search.
        node = node->next;
    } while (node != head);
    return nullptr;
}

// Sets the mark and never takes it away; outside a job that holds sources the node stays as it
// was.
void HoldForJob(DataSourceNode* node) {
    if (EngineWork.jobHoldsSources) node->heldByJob = 1;
}

// A file source: the open index is reused while it is current;
// otherwise it is built anew and opened again, unless a job holds it.
int16_t OpenFileSource(DataSourceNode* node, RecordDefinition* definition, uint8_t quiet, uint8_t interactive,
                       uint8_t force, uint8_t located, int16_t* sourceStatus, uint8_t* message, int16_t status) {
    DataSource* source = node->source;
    FileDataSource* file = nullptr;
    status = OpenIndexFile(&node->pool, source, definition, &file, status);
    if (status != 0) return status;
    // A zero status alone does not prove that there is an open index, so `file` and its buffer are
    // tested too. With `force` the whole block is skipped and even a current index is rebuilt.
    if (!force && file && file->data.buffer) {
        uint8_t current = 0;
        status = IsIndexCurrent(file, definition, &current, status);
        if (status == 0 && current) HoldForJob(node);
        if (status != 0 || current) return status;
        // The job has read records of the file as it was: merging the rest
        // from another file would mix two data files in one output.
        if (node->heldByJob) return kEngineDataCacheRead;
    }
    // This ends the use of the index opened above; `file` must come from the second OpenIndexFile
    // before it is read again.
    status = CloseFileDataSource(&node->pool, source, status);
    status = RebuildDataFileIndex(definition, source, quiet, interactive, located, sourceStatus, message, status);
    // Two channels report trouble: `status` for engine errors, `*sourceStatus` below 0 for a
    // source that cannot be used. Either one stops the opening, and GetRecord tests both again.
    if (status != 0 || *sourceStatus < 0) return status;
    status = OpenIndexFile(&node->pool, source, definition, &file, status);
    uint8_t current = 0;
    if (status == 0 && file) status = IsIndexCurrent(file, definition, &current, status);
    if (status == 0 && current) HoldForJob(node);
    return status;
}

// A data file found anew stays with the definition: its index file and its
// data file; the loaded set is saved on a later idle call.
void KeepLocatedFile(RecordDefinition* definition, const DataSource* source) {
    if (!source->file || !source->indexPath[0]) return;
    const char* dataFile = source->file->header.dataFilePath;
    // GetRecord comes here after each successful file open, so without this comparison the loaded
    // set would be marked for saving every time.
    if (std::strcmp(definition->databasePath, source->indexPath) == 0 &&
        std::strncmp(definition->databaseFullPath, dataFile, sizeof definition->databaseFullPath) == 0)
        return;
    CopyCText(definition->databasePath, source->indexPath, sizeof definition->databasePath);
    CopyCText(definition->databaseFullPath, dataFile, sizeof definition->databaseFullPath);
    int32_t position = -1;
    // A definition outside the loaded set keeps position -1; it still gets the new paths, but
    // there is nothing to save.
    GetRecordDefinitionPosition(definition, &position, 0);
    if (position >= 0 && LoadedRecordDefinitionSets) LoadedRecordDefinitionSets->dirty = 1;
}

// Whether the module connects with the account (no statement is run).
int16_t ProbeModuleSource(const DataSourceModule& module, const DataSourceAccount& account, uint8_t* ready) {
    ModuleSourceSettings settings;
    settings.module = &module;
    settings.account = account;
    ModuleConnection connection;
    const int16_t opened = OpenModuleConnection(settings, &connection, 0);
    // Only missing handles (280 or 363) are an error to the caller. A refused log-in, for example,
    // returns 0 and leaves `ready` as it was, which the dialogs can show as a source that is not
    // ready.
    if (opened == module.openFailedStatus) return opened;
    if (opened == 0) {
        CloseModuleConnection(settings, &connection, false);
        if (ready) *ready = 1;
    }
    return 0;
}

int16_t ModuleSourceState(RecordDefinition* definition, const DataSourceModule& module, uint8_t* hasSource,
                          uint8_t* ready, uint8_t* accountOut) {
    const DataSourceAccount account = DataSourceAccountOf(*definition, module);
    // Clears all three fields, so that neither an old password nor an old name remains in the
    // caller's buffer when the function returns early.
    if (accountOut) std::memset(accountOut, 0, sizeof(SourceAccount));
    if (!account.name[0]) return 0;
    if (hasSource) *hasSource = 1;
    if (accountOut) {
        // The dialogs show the source and the user; the password stays here.
        auto* out = reinterpret_cast<SourceAccount*>(accountOut);
        CopyPStr(out->dataSourceName, account.name);
        CopyPStr(out->userId, account.user);
    }
    // An unconfirmed definition still shows its account and `hasSource`, but the module is not
    // contacted, so `ready` stays 0.
    if (definition->moduleSourceUnconfirmed) return 0;
    return ProbeModuleSource(module, account, ready);
}

int16_t FileSourceState(const RecordDefinition* definition, uint8_t* hasSource, uint8_t* ready, char* dataFilePath) {
    int16_t descriptor = -1;
    if (OpenFile(definition->databasePath, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) {
        // Without an index file the data file alone makes a source, but never a ready one: the
        // index has yet to be built.
        if (definition->databaseFullPath[0] && FileExists(definition->databaseFullPath)) {
            if (dataFilePath) CopyCText(dataFilePath, definition->databaseFullPath, kEnginePathSize);
            if (hasSource) *hasSource = 1;
        }
        return 0;
    }
    // The engine's shared header buffer is used when there is one; otherwise a block is allocated,
    // and `own` remembers that only this one is to be freed.
    uint8_t* buffer = EngineWork.indexHeader;
    uint8_t* own = buffer ? nullptr : static_cast<uint8_t*>(NewPtr(kIndexHeaderSize));
    if (!buffer) buffer = own;
    int32_t count = kIndexHeaderSize;
    // A short read counts as a failure, since a file smaller than the header cannot be an index.
    const bool read = buffer && ReadFile(descriptor, buffer, &count, nullptr, 0) == 0 && count == kIndexHeaderSize;
    CloseFile(descriptor);
    const auto* header = reinterpret_cast<const IndexFileHeader*>(buffer);
    uint32_t date = 0;
    // The path comes from disk, so a terminator must be found within its field before it is used
    // as a C string.
    if (read && std::memchr(header->dataFilePath, 0, sizeof header->dataFilePath) &&
        GetFileModDate(header->dataFilePath, &date) == 0) {
        if (dataFilePath) CopyCText(dataFilePath, header->dataFilePath, kEnginePathSize);
        if (hasSource) *hasSource = 1;
        // `ready` asks for more than `hasSource`: the data file's date must equal the indexed one,
        // and signature and settings must fit. A data file edited after indexing gives hasSource 1
        // and ready 0.
        if (ready && header->dataFileDate == date && HasIndexSignature(*header) &&
            SameIndexSettings(header->definition, reinterpret_cast<const uint8_t*>(definition)))
            *ready = 1;
    }
    DisposePtr(own);
    return 0;
}

}  // namespace

int16_t GetRecord(RecordDefinition* definition, uint8_t quiet, uint8_t interactive, uint8_t force,
                  DataSource** source, int16_t* sourceStatus, int16_t* utf8, uint8_t* message, int16_t status,
                  const char* dataFileHint) {
    // Cleared before any early return, so a failed call does not leave the path of an earlier
    // source behind.
    EngineWork.currentDataFilePath[0] = 0;
    if (status != 0) return status;
    if (!source || !sourceStatus) return 0;
    *source = nullptr;
    *sourceStatus = kSourceReady;
    if (!definition) return 0;

    char indexPath[kEnginePathSize];
    // The user's choice goes into this copy; the definition gets a new path only from
    // KeepLocatedFile, after the source has opened.
    CopyCText(indexPath, definition->databasePath, sizeof indexPath);
    // A null module means the data file. A definition of mode 1 whose SQL module does not answer
    // resolves to 0 and so is read through its index file.
    const DataSourceModule* module = DataModuleOfMode(ResolveDataAccessMode(definition->dataAccessMode));
    SourceAccount account{};
    if (module) CopyAccount(&account, DataSourceAccountOf(*definition, *module));
    // Asked anew at each use, because locating a file or logging in fills the values it looks at.
    auto isSet = [&] { return module ? account.dataSourceName[0] != 0 : indexPath[0] != 0; };
    // Nothing of a definition from outside goes through its module, not even
    // a log-in, before the user has confirmed it.
    if (module && (isSet() || !quiet) && !ConfirmModuleSource(definition, *module)) {
        *sourceStatus = kSourceNone;
        // The local account holds the password, so it is zeroed on each way out once it has been
        // filled.
        std::memset(&account, 0, sizeof account);
        return 0;
    }

    uint8_t located = 0;
    uint8_t cancelled = 0;
    if (!quiet && (!isSet() || force)) {
        located = 1;
        if (module)
            status = LogInToModuleSource(definition, *module, &account, &cancelled, status);
        else
            status = LocateDataFile(definition, indexPath, nullptr, force, &cancelled, sourceStatus, status,
                                    dataFileHint);
    }
    // With `quiet` and nothing set, nobody was asked, and the call ends here with kSourceNone and
    // status 0.
    if (cancelled || !isSet()) {
        *sourceStatus = kSourceNone;
        std::memset(&account, 0, sizeof account);
        return status;
    }

    // The search comes after the user's choice, so a newly located file or account finds its own
    // node, not the old one's.
    DataSourceNode* node = FindNode(indexPath, &account, module);
    if (!node) {
        status = AddDataSourceNode(module ? "" : indexPath, &node, status);
        // The new node must carry the account, or later calls could not find it and would add
        // another node.
        if (status == 0 && module) std::memcpy(ModuleAccountOf(node->source, *module), &account, sizeof account);
    }
    std::memset(&account, 0, sizeof account);
    // Catches a failed locate or log-in as well as a node that could not be added.
    if (status != 0) return status;

    if (module)
        status = OpenModuleDataSource(node, definition, *module, force, sourceStatus, message, status);
    else
        status = OpenFileSource(node, definition, quiet, interactive, force, located, sourceStatus, message, status);
    if (status != 0 || *sourceStatus < 0) return status;

    DataSource* opened = node->source;
    *source = opened;
    if (!module) KeepLocatedFile(definition, opened);
    // `*source` is already set here, so when the flag cannot be told only the returned status
    // shows the failure.
    if (utf8) {
        if (module)
            *utf8 = definition->dataType == 2 ? 1 : definition->dataType;
        else if (opened->file)
            *utf8 = opened->file->header.utf8;
        else
            status = kEngineNoUTF8Flag;
    }
    // A module source has no file, and the path stays empty as cleared at the start.
    if (opened->file)
        CopyCText(EngineWork.currentDataFilePath, opened->file->header.dataFilePath,
                  sizeof EngineWork.currentDataFilePath);
    return status;
}

bool ReuseOpenFileSource(DataSource* source) {
    // Only a source still in the registry is looked into: one closed since
    // is gone.
    DataSourceNode* head = EngineWork.registry;
    DataSourceNode* node = head;
    bool registered = false;
    while (source && node && !registered) {
        // Compares pointers only; `source` is not dereferenced until it has been found, as it may
        // have been freed.
        registered = node->source == source;
        node = node->next == head ? nullptr : node->next;
    }
    if (!registered || source->sql || source->http || !source->file || !source->file->data.buffer) return false;
    const FileDataSource* file = source->file;
    uint32_t date = 0;
    if (GetFileModDate(file->header.dataFilePath, &date) != 0 || date != file->header.dataFileDate) return false;
    // The size also catches a file that was rewritten but kept its date.
    if (FileUtils::GetFileSize(IDFile(file->header.dataFilePath)) != file->data.fileSize) return false;
    CopyCText(EngineWork.currentDataFilePath, file->header.dataFilePath, sizeof EngineWork.currentDataFilePath);
    return true;
}

int16_t GetRecordCount(DataSource* source, uint8_t skipTrailingEmpty, int32_t* count, int16_t status) {
    if (status != 0) return status;
    if (count) *count = 0;
    if (!source || !count) return 0;
    if (source->sql || source->http) return CountModuleSourceRecords(source, count, 0);
    FileDataSource* file = source->file;
    if (!file) return 0;
    const int32_t total = CountIndexedRecords(file);
    if (!skipTrailingEmpty) {
        *count = total;
        return 0;
    }
    // Walks back from the end, numbers counting from 0: if record 6 is the last of ten with
    // content, the count is 7. When no record has content it stays 0.
    for (int32_t number = total - 1; number >= 0; --number) {
        int32_t found = number;
        const uint8_t* descriptor = nullptr;
        status = FindRecordDescriptor(file, &found, nullptr, nullptr, &descriptor, nullptr, 0);
        if (status != 0) return status;
        if (descriptor && (LoadInt32(descriptor + 4) & kEntryContentFlag)) {
            *count = found + 1;
            return 0;
        }
    }
    return 0;
}

// `dataFilePath` is written only where a file source is found, and an account buffer only by its
// own module, so callers should preset these buffers.
int16_t GetDataFileAndIndexState(RecordDefinition* definition, uint8_t* hasSource, uint8_t* ready,
                                 char* dataFilePath, uint8_t* sqlAccount, uint8_t* httpAccount, int16_t status) {
    if (status != 0) return status;
    if (hasSource) *hasSource = 0;
    if (ready) *ready = 0;
    if (!definition) return 0;
    const int16_t mode = ResolveDataAccessMode(definition->dataAccessMode);
    if (const DataSourceModule* module = DataModuleOfMode(mode))
        return ModuleSourceState(definition, *module, hasSource, ready,
                                 mode == kAccessSqlModule ? sqlAccount : httpAccount);
    return FileSourceState(definition, hasSource, ready, dataFilePath);
}
