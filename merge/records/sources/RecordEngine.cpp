/*
 * Manages the ring of open data sources and the list of index files waiting for removal, both
 * reached through EngineWork. A node is added with its own pool and a zeroed source, and leaves by
 * one path: its sources are closed, the pool is freed, then the node is unlinked and freed. An
 * index file's registered source goes that way before the file is deleted.
 */
#include "records/sources/RecordEngine.h"

#include <cstring>

#include "files/FileNames.h"
#include "files/FileQueries.h"
#include "memory/Pointers.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/ModuleSources.h"

int16_t EngineStatus = 0;
RecordEngineWork EngineWork{};
PStr255 EngineErrorText{};

namespace {

void Unlink(DataSourceNode* node) {
    if (node->next == node) {
        EngineWork.registry = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (EngineWork.registry == node) EngineWork.registry = node->next;
    }
}

// Closes the node's sources, frees its pool, unlinks and frees it.
void CloseNode(DataSourceNode* node) {
    // Closing comes before DisposePool because the sources lie in that pool and their handles must
    // still be readable; afterwards `node->source` is no longer valid.
    if (node->source) {
        CloseFileDataSource(&node->pool, node->source, 0);
        CloseModuleDataSources(&node->pool, node->source);
    }
    DisposePool(&node->pool);
    Unlink(node);
    DisposePtr(node);
}

void CloseAll() {
    while (EngineWork.registry) CloseNode(EngineWork.registry);
}

}  // namespace

int16_t AllocateIndexHeaderBuffer(int16_t status) {
    if (status != 0) return status;
    if (EngineWork.indexHeaderReady && EngineWork.indexHeader) return 0;
    EngineWork.indexHeader = static_cast<uint8_t*>(NewPtrClear(kIndexHeaderSize));
    if (!EngineWork.indexHeader) return kEngineIndexHeaderMemory;
    EngineWork.indexHeaderReady = 1;
    return 0;
}

int16_t ScheduleIndexFileRemoval(const char* indexPath, int16_t status) {
    if (status != 0) return status;
    if (!indexPath) return 0;
    auto* node = static_cast<PendingIndexRemoval*>(NewPtrClear(sizeof(PendingIndexRemoval)));
    if (!node) return kEngineRemovalMemory;
    // The cleared block and the limit of 1023 characters keep the path terminated. The entry then
    // goes to the front of the list, so the last one scheduled is handled first.
    std::strncpy(node->path, indexPath, kEnginePathSize - 1);
    node->next = EngineWork.pendingRemovals;
    EngineWork.pendingRemovals = node;
    return 0;
}

int16_t RunDataSourceIdle(int16_t status) {
    while (EngineWork.pendingRemovals && status == 0) {
        PendingIndexRemoval* pending = EngineWork.pendingRemovals;
        if (DataSourceNode* head = EngineWork.registry) {
            DataSourceNode* node = head;
            do {
                DataSource* source = node->source;
                if (source && source->file && std::strcmp(source->indexPath, pending->path) == 0) {
                    // The loop must end after this: CloseNode has freed `node`, which may also be
                    // `head`, so neither can be read again.
                    CloseNode(node);
                    break;
                }
                node = node->next;
            } while (node != head);
        }
        if (FileExists(pending->path) && IsRemovableIndexFile(pending->path) &&
            DeleteFile(pending->path, nullptr, 0) != 0)
            status = kEngineIndexRemoval;
        // The entry is dropped even when its deletion failed. With three pending and the second
        // failing, the loop ends with 60 and only the third stays for a later call.
        EngineWork.pendingRemovals = pending->next;
        DisposePtr(pending);
    }
    return status;
}

int16_t AddDataSourceNode(const char* indexPath, DataSourceNode** result, int16_t status) {
    if (status != 0) return status;
    if (!result) return 0;
    *result = nullptr;
    auto* node = static_cast<DataSourceNode*>(NewPtrClear(sizeof(DataSourceNode)));
    if (!node) return kEngineSourceMemory;
    node->source = static_cast<DataSource*>(NewPoolPtr(sizeof(DataSource), &node->pool));
    if (!node->source) {
        DisposePool(&node->pool);
        DisposePtr(node);
        return kEngineSourceMemory;
    }
    std::memset(node->source, 0, sizeof(DataSource));
    if (indexPath) std::strncpy(node->source->indexPath, indexPath, kEnginePathSize - 1);
    if (DataSourceNode* head = EngineWork.registry) {
        // Inserting before the head puts the node at the end of the ring: with A and B registered,
        // C gets A as next and B as previous. `head->previous` changes last because the line
        // before it still needs the old tail.
        node->next = head;
        node->previous = head->previous;
        head->previous->next = node;
        head->previous = node;
    } else {
        node->next = node->previous = node;
        EngineWork.registry = node;
    }
    *result = node;
    return 0;
}

int16_t ResetDataSourceRegistry(int16_t status) {
    if (status != 0) return status;
    CloseAll();
    return 0;
}

int16_t ShutdownDataSources(int16_t status) {
    if (status != 0) return status;
    CloseAll();
    DisposePtr(EngineWork.indexHeader);
    // Cleared together with the ready flag, so that a later AllocateIndexHeaderBuffer allocates a
    // new buffer.
    EngineWork.indexHeader = nullptr;
    EngineWork.indexHeaderReady = 0;
    return 0;
}
