// The record engine's shared state: its status word and codes, the source
// status, the data sources it keeps open, and the work block that lives as
// long as the plug-in is loaded.
//
// Conventions: every engine function takes the incoming status as its last
// argument and returns it unchanged, doing nothing else, when it is not 0;
// otherwise it returns 0 or one of the codes below. Callers keep the result
// in EngineStatus; the merge plug-in reports a code n of 1..377 with its
// numbered error message. Null required pointers make a function return 0
// without effect. Main thread only; nothing is locked.
//
// Ownership: each DataSource hangs from a registry node and is allocated
// from the node's pool with everything that hangs from it (its
// FileDataSource, caches and buffers); freeing the pool frees them all.
// Other subsystems hold a DataSource only for the duration of one job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/Pools.h"
#include "records/datafiles/MappedFile.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PStr255.h"

extern int16_t EngineStatus;

// Codes of the record engine.
enum : int16_t {
    kEngineKeyIndexRead = 1,
    kEngineKeyIndexMemory = 2,
    kEngineKeyGroupsRead = 3,
    kEngineKeyGroupsMemory = 4,
    kEngineDescriptorsRead = 5,
    kEngineDescriptorsMemory = 6,
    kEngineDataCacheRead = 7,
    kEngineDataCacheMemory = 8,
    kEngineIndexHeaderRead = 9,
    kEngineFileSourceMemory = 10,
    kEngineDataFileDate = 11,
    kEngineTempPath = 12,
    kEngineWorkFileOpen = 13,
    kEngineWorkFileMemory = 14,
    kEngineRunWrite = 15,
    kEngineDataFileRead = 16,
    kEngineRunListWrite = 17,
    kEngineMergeRunListRead = 18,
    kEngineMergeRunRead = 19,
    kEngineMergeWrite = 20,
    kEngineMergeRunListWrite = 21,
    kEngineSortedEntriesRead = 22,
    kEngineDescriptorsWrite = 23,
    kEngineKeyGroupsWrite = 24,
    kEngineKeyIndexWrite = 25,
    kEngineBlockCopyRead = 26,
    kEngineBlockCopyWrite = 27,
    kEngineBlockCopyMemory = 28,
    kEngineIndexHeaderWrite = 29,
    kEngineSourceMemory = 30,
    kEngineBusDataFileMissing = 31,
    kEngineIndexCreate = 32,
    kEngineFieldValueMemory = 33,
    kEngineEmptyHeaderWrite = 50,
    kEngineNewIndexOpen = 51,
    kEngineIndexRemoval = 60,
    kEngineRemovalMemory = 61,
    kEngineTooManyFields = 67,
    kEngineEmptyCustomDelimiter = 96,
    kEngineIndexHeaderMemory = 110,
    kEngineAnalysisMemory = 111,
    kEngineAnalysisCopyMemory = 112,
    kEngineTempReplace = 119,
    kEngineNumberBatchWrite = 170,
    kEngineNumberRunListWrite = 171,
    kEngineNumberRunRead = 172,
    kEngineNumberMergeWrite = 173,
    kEngineNumberMergeRunListWrite = 174,
    kEngineNumberTableSize = 175,
    kEngineNumberTableHeader = 176,
    kEngineNumberTableRead = 177,
    kEngineNumberTableAppend = 178,
    kEngineNumberTableLookup = 179,
    kEngineNumberTableLoad = 180,
    kEngineNumberTableMemory = 181,
    kEngineTempCreate = 202,
    kEngineTempDelete = 203,
    kEngineEncodingCheckOpen = 205,
    kEngineDataFileUTF16 = 207,    // Continue at the UTF-16 warning: the file cannot be read
    kEngineSqlConnection = 280,
    kEngineSqlConnect = 281,
    kEngineSqlMemory = 282,
    kEngineSqlValue = 285,
    kEngineNoUTF8Flag = 362,
    kEngineHttpConnection = 363,
    kEngineHttpConnect = 364,
    kEngineHttpMemory = 365,
    kEngineHttpValue = 368,
};

// The source status that opening a data source and building an index
// report beside the returned code.
enum : int16_t {
    kSourceReady = 0,
    kSourceNone = -1,              // none configured, or the user cancelled locating it
    kSourceIndexMissing = -2,      // the index file cannot be opened
    kSourceIndexDamaged = -3,      // its header is short or names a data file that is gone
    kSourceAborted = -4,           // Abort in a warning
    kSourceAbortedUTF16 = -5,      // Abort in the UTF-16 warning
    kSourceAbortedEncoding = -7,   // Abort in a UTF-8 or 8-bit warning
    kSourceContinued = 1,          // Continue after a failed prologue or a shape warning
    kSourceContinuedUTF16 = 2,
    kSourceContinuedEncoding = 4,
};

inline constexpr int32_t kEnginePathSize = 1024;

// Index files -------------------------------------------------------------

inline constexpr int32_t kIndexHeaderSize = 76096;

#pragma pack(push, 1)

// The head of an index file (little-endian): its signature, the data file
// it was built from, where its four blocks lie, and a byte image of the
// record definition it was built with (path emptied, accounts blanked).
struct IndexFileHeader {
    uint8_t signature[256];         // "r14", length-prefixed; the rest zero
    char dataFilePath[1024];        // C string, zero-padded
    uint32_t dataFileDate;          // the data file's modification date at the build
    int16_t utf8;                   // 1: the data was read as UTF-8
    uint8_t reserved[2];
    int32_t block1Offset;           // key index: {group offset, group length} per key
    int32_t block1Size;
    int32_t block2Offset;           // key groups: {first descriptor, bytes, key}
    int32_t block2Size;
    int32_t block3Offset;           // record descriptors, grouped by key
    int32_t block3Size;
    int32_t block4Offset;           // record-number table, 0 when none
    int32_t block4Size;
    uint8_t definition[sizeof(RecordDefinition)];
};

#pragma pack(pop)

static_assert(sizeof(IndexFileHeader) == kIndexHeaderSize);
static_assert(offsetof(IndexFileHeader, dataFilePath) == 256);
static_assert(offsetof(IndexFileHeader, dataFileDate) == 1280);
static_assert(offsetof(IndexFileHeader, utf8) == 1284);
static_assert(offsetof(IndexFileHeader, block1Offset) == 1288);
static_assert(offsetof(IndexFileHeader, block4Size) == 1316);
static_assert(offsetof(IndexFileHeader, definition) == 1320);

// One block of an open index file held in memory; the window is the part
// of the block the buffer holds.
struct IndexBlockCache {
    int32_t blockOffset;
    int32_t blockSize;
    uint8_t* buffer;
    int32_t bufferSize;
    int32_t windowStart;
    int32_t windowEnd;
};

// The data file held in memory.
struct DataFileCache {
    int16_t descriptor;  // 0 when closed
    int32_t position;
    int32_t fileSize;
    uint8_t* buffer;     // null when the data file could not be read
    int32_t bufferSize;
    int32_t windowStart;
    int32_t windowEnd;
};

// An open index file with the whole data file in memory.
struct FileDataSource {
    IndexFileHeader header;
    RecordDefinition definition;   // the current definition, refreshed when the index is current
    int16_t indexFile;             // descriptor, open for reading while the source is open
    IndexBlockCache blocks[4];
    DataFileCache data;
    // Where the last record the index holds ends in the data file (the
    // file's size when it was indexed); looked up once, by IsIndexCurrent.
    int64_t indexedEnd;
    uint8_t indexedEndKnown;
    // The index file and the data file mapped into memory where the system
    // allows: the caches' buffers then point into them instead of holding
    // copies.
    MappedFile indexMapping;
    MappedFile dataMapping;
    int32_t lastNumberFound;  // the record number of the last lookup by number
    // Reading by number one record after another: where each record's
    // descriptor (block 3) and its group's key (block 2) lie, made once such
    // a run has gone on for a while, so that each read needs two lookups
    // that do not wait on each other instead of a chain of four. Null until
    // then (heap block, freed with the source).
    struct NumberPlace* numberPlaces;
    int32_t numberPlaceCount;
    int32_t readsInOrder;  // lookups by number in a row, each the one after the last (or it again)
    int64_t dataFetchedTo;  // the data file's pages before this were brought in for them
    uint8_t numberPlacesTried;
};

// Module sources --------------------------------------------------------

struct SourceAccount {
    uint8_t dataSourceName[256];
    uint8_t userId[256];
    uint8_t password[256];
};
static_assert(sizeof(SourceAccount) == 768);

// A connection to the SQL or HTTP data-source module.
struct SqlDataSource {
    SourceAccount account;
    uint64_t connection[2];  // handles handed out by the module
    uint8_t connected;
    uint8_t prologueOn;
    uint8_t prologue[256];
    uint8_t prologueDone;
    uint8_t epilogueOn;
    uint8_t epilogue[256];
    uint8_t epilogueDone;
    uint8_t rowCountOn;
    uint8_t rowCount[256];
};
using HttpDataSource = SqlDataSource;

// One open data source; at most one of the three source pointers is set.
struct DataSource {
    char indexPath[kEnginePathSize];  // the definition's databasePath
    FileDataSource* file;
    SourceAccount sqlAccount;
    SqlDataSource* sql;
    SourceAccount httpAccount;
    HttpDataSource* http;
};

// Work block --------------------------------------------------------------

struct DataSourceNode {
    DataSourceNode* next;
    DataSourceNode* previous;
    MemPoolPage* pool;
    DataSource* source;
    // Set once a job that holds its sources read this file source: a data
    // file that changes under it from then on is damaged data for that job
    // (its earlier records came from the old file), not a file to index
    // again.
    uint8_t heldByJob;
};

struct PendingIndexRemoval {
    PendingIndexRemoval* next;
    char path[kEnginePathSize];
};

struct RecordEngineWork {
    uint8_t* indexHeader;        // kIndexHeaderSize bytes, through which headers are read and written
    uint8_t indexHeaderReady;
    DataSourceNode* registry;    // circular, doubly linked; null when empty
    PendingIndexRemoval* pendingRemovals;
    char currentDataFilePath[kEnginePathSize];
    // While set (an output job runs), every file source opened is held by
    // the job (DataSourceNode::heldByJob).
    uint8_t jobHoldsSources;
};

extern RecordEngineWork EngineWork;

// The last error text of a failed file open (the system's text).
extern PStr255 EngineErrorText;

// Allocates the index header buffer; 110 when memory is short.
int16_t AllocateIndexHeaderBuffer(int16_t status);
// Keeps a copy of the path for removal on the next idle call; a null path
// does nothing; 61 when memory is short.
int16_t ScheduleIndexFileRemoval(const char* indexPath, int16_t status);
// Carries out the pending removals: the registered source of each index
// file is closed first. An index file is deleted only when it lies in the
// index folder and is one of the engine's (it carries the index signature,
// or the engine created it in this session); any other path is forgotten.
// 60 when a deletion fails; the rest stay pending.
int16_t RunDataSourceIdle(int16_t status);
// A new registry node with its pool and a zeroed DataSource for the index
// file `indexPath`; 30 when memory is short.
int16_t AddDataSourceNode(const char* indexPath, DataSourceNode** node, int16_t status);
// Closes every registered source: its index with its caches, and its SQL
// or HTTP connection (disconnected and released, without its epilogue).
int16_t ResetDataSourceRegistry(int16_t status);
// Closes every registered source and frees the index header buffer.
int16_t ShutdownDataSources(int16_t status);

// The test by which a lookup by key picks one record of a key group when
// search criteria are given (RecordMatchesCriteria, FieldValues.h); null
// takes the first record.
using RecordCriteriaMatcher = int16_t (*)(FileDataSource* source, const SearchCriteria* criteria,
                                          const uint8_t* descriptor, const uint8_t* record, uint8_t* match,
                                          int16_t status);
extern RecordCriteriaMatcher EngineCriteriaMatcher;
