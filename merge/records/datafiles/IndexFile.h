// Index files: the binary file the engine builds for each delimited data
// file, and the FileDataSource that holds an open one in memory.
//
// An index file (little-endian) is an IndexFileHeader followed by four
// blocks: the key index (8 bytes per distinct key, in key order), the key
// groups ({first descriptor, descriptor bytes, key}), the record descriptors
// (grouped by key, within a group in file order) and, optionally, the
// record-number table (8 bytes per record: {key group, descriptor offset in
// the group}). Keys compare as unsigned bytes with a-z upper-cased unless
// the definition's useKeyfieldCase is on; equal keys keep file order.
//
// The build sorts the data file's entries in memory when they fit the
// build's memory budget, and walks them once writing the header and the
// blocks into the new file; a large data file is parsed in parts and the
// blocks written in ranges on a few threads, which only add speed: a
// machine with one processor builds the same file alone. A larger data file goes through an external
// merge sort over work files in the index file's folder with fixed
// buffers, so memory never grows with the data file beyond the budget.
// Both ways write the same bytes. The build writes "ix.tmp" and only then
// lets it replace the index file, so readers never see a half-written index
// and a failed build leaves the old one. Work files are created with
// creator "VnXt" and type "BINA" and deleted when the build ends, whatever
// happened.
//
// An open index maps the index file and its data file into memory where
// the system allows, and reads them into buffers where it does not.
//
// Everything read from an index file is bounds-checked: a damaged file
// gives the read code of its block, never a read outside a buffer.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "memory/Pools.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

inline constexpr uint32_t kIndexCreator = 0x566E5874;  // 'VnXt'
inline constexpr uint32_t kIndexFileType = 0x42494E41; // 'BINA'
inline constexpr const char* kIndexFolderName = "Index Files";

// Buffer sizes of the build. Memory stays the same whatever the size of the
// data file; the record batch sets the length of the sort's first runs and
// so the number of merge passes (each one reads and writes every entry).
struct IndexBuildBuffers {
    int32_t dataReader;
    int32_t recordBatch;         // bytes of entries sorted in memory at a time
    int32_t recordBatchEntries;  // entry pointers of the batch
    int32_t runList;
    int32_t mergeFanIn;          // runs merged at a time
    int32_t mergeCursor;         // each read cursor of a merge pass
    int32_t mergeOutput;
    int32_t blockFile;           // the other work files
    int32_t numberBatchEntries;  // 12-byte records sorted in memory at a time
    int32_t blockCopy;
    // Bytes a build may hold to sort every entry in memory and write the
    // index in one walk; a data file whose entries need more is sorted
    // through the work files with the fixed buffers above. 0: always so.
    int64_t memoryBudget;
    // Threads the in-memory build may use at once (0: one per processor,
    // up to 4), and the least bytes of data file each one takes: a smaller
    // file is parsed and written on the calling thread alone.
    int32_t threads;
    int32_t threadBytes;
};

// The sizes in force by default: data files whose entries fit 256 MB sort
// in memory, on a thread per 8 MB of data file (up to the processors, 4 at
// most); beyond that the external sort takes about 12 MB, and a million
// records sort in about twenty runs that merge in one pass.
inline constexpr IndexBuildBuffers kDefaultIndexBuildBuffers{
    32768, 4 << 20, (4 << 20) / 32, 32768, 32, 1 << 17, 1 << 18, 1 << 16, 1 << 17, 1 << 16, int64_t{256} << 20,
    0,     8 << 20};
// Small buffers merged two runs at a time (about 200 KB), never sorting in
// memory: the same index files, after many more passes.
inline constexpr IndexBuildBuffers kCompactIndexBuildBuffers{32768, 16384, 512, 32768, 2,
                                                             16384, 16384, 32768, 1365, 32768, 0, 0, 8 << 20};
IndexBuildBuffers& IndexBuildBufferSizes();
// The sizes in force, raised where one is too small to hold an entry.
IndexBuildBuffers UsableBufferSizes();

// Paths of the work files of one build (heap C strings; null when not
// asked for or not made).
struct IndexWorkFiles {
    char* runList;       // "idx1.tmp"
    char* runs;          // "idx2.tmp"
    char* keyIndex;      // "km.tmp"
    char* keyGroups;     // "kg.tmp"
    char* descriptors;   // "ri.tmp"
    char* newIndex;      // "ix.tmp"
    char* numberRuns;    // "idx3.tmp", the run list of idx4.tmp
    char* numberRecords; // "idx4.tmp"
};

// Opening and reading ------------------------------------------------------

// The DataSource's FileDataSource, opening its index file when it has none:
// reads the header and maps (or loads) blocks 1 to 4 whole and the data file. An
// index file that cannot be opened, or whose header is short or lacks the
// signature, gives 0 and no FileDataSource (it is rebuilt). 9 header read,
// 10 memory; 1..6, 180, 181 the blocks; 7, 8 the data file.
int16_t OpenIndexFile(MemPoolPage** pool, DataSource* source, const RecordDefinition* definition,
                      FileDataSource** fileSource, int16_t status);
// Frees the caches, closes the index file and frees the FileDataSource.
int16_t CloseFileDataSource(MemPoolPage** pool, DataSource* source, int16_t status);
// Whether the index still fits the data file and the definition: the data
// file has the date the index was built with and the size it had then (the
// end of its last record), and the data cache holds it as it is now; the
// record-number table is present when wanted; key field, key case,
// delimiters, qualifier and encoding are unchanged. When it does, the
// definition is copied into the source. 11 when the date cannot be read.
int16_t IsIndexCurrent(FileDataSource* source, const RecordDefinition* definition, uint8_t* current,
                       int16_t status);
// The "r14" signature of the index files the engine builds.
bool HasIndexSignature(const IndexFileHeader& header);
// Whether the settings that shape an index (key field, key case, field and
// record delimiters, qualifier, encoding) are the same in a definition
// image it was built with and in the current definition's image.
bool SameIndexSettings(const uint8_t* built, const uint8_t* current);
// Finds a record: by number when *recordNumber is 0 or more (through the
// record-number table), else by key (with the criteria's prefix and suffix,
// and the first record of the key group the criteria accept). `key` is in
// (by key) or out (by number; the group's key), a 256-byte buffer. On
// success the descriptor, a pointer to the record's bytes and the record's
// number are stored; nothing found leaves the descriptor null.
int16_t FindRecordDescriptor(FileDataSource* source, int32_t* recordNumber, uint8_t* key,
                             const SearchCriteria* criteria, const uint8_t** descriptor, const uint8_t** record,
                             int16_t status);
// The number of a record found by key; -1 and found 0 when none.
int16_t FindRecordByKey(DataSource* source, const uint8_t* key, const SearchCriteria* criteria,
                        int32_t* recordNumber, uint8_t* found, int16_t status);
// The key at a position (from 0) of the key index; found 0 beyond the last.
int16_t ReadIndexedRecordLabel(DataSource* source, int32_t position, uint8_t* key, uint8_t* found, int16_t status);
// Entries of the record-number table (0 without it).
int32_t CountIndexedRecords(const FileDataSource* source);
// The descriptor's length, validated against block 3 (0 when damaged).
int32_t DescriptorLength(const uint8_t* descriptor);

// Building -------------------------------------------------------------------

// Builds the index of the DataSource's data file anew (see the file
// comment); asks for the data file (unless quiet) when the index file is
// missing or names a data file that is gone. Progress shows message 16.
int16_t RebuildDataFileIndex(const RecordDefinition* definition, DataSource* source, uint8_t quiet,
                             uint8_t interactive, uint8_t located, int16_t* sourceStatus, uint8_t* message,
                             int16_t status);
// Makes the work files new and empty beside the index file and stores
// their paths (the record-number files only `withNumbers`). 12 path, 203
// an old file cannot be deleted, 202 a new one cannot be created.
int16_t CreateIndexTempFiles(const char* indexPath, IndexWorkFiles* files, uint8_t withNumbers, int16_t status);
// Frees the paths of the work files and deletes the files.
void DeleteIndexTempFiles(IndexWorkFiles* files);
// Merges the sorted runs of `runsPath` (run list `runListPath`) two at a time
// through "idxout.tmp" until one run remains. 18..21, 12, 202, 203, 119.
int16_t MergeSortedRuns(MemPoolPage** pool, const char* runListPath, const char* runsPath, uint8_t caseSensitive,
                        int16_t status);
// From the sorted entries, writes blocks 1..3 and the record-number runs,
// then the header and the blocks into "ix.tmp". 22..29, 11, 1, 3, 5, 170, 171.
int16_t BuildDataFileIndex(MemPoolPage** pool, const RecordDefinition* definition, const char* dataFilePath,
                           const IndexWorkFiles* files, int16_t utf8, int16_t status);

// Record-number table --------------------------------------------------------

// Merges the 12-byte records of `recordsPath` (run list `runListPath`) by
// record number through "sidxout.tmp" until one run remains (at least one
// pass). 18, 172..174, 12, 202, 203, 119.
int16_t SortRecordNumberRuns(const char* runListPath, const char* recordsPath, int16_t status);
// Appends block 4 to the new index file and rewrites its header. 175..178.
int16_t AppendRecordNumberTable(const char* recordsPath, const char* newIndexPath, int16_t status);

// Index folder -----------------------------------------------------------------

// The "Index Files" folder of the plug-in's data folder (created).
IDFile GetIndexFolder();
// The machine's hardware address as "xx:xx:xx:xx:xx:xx" (at least 18
// bytes); 0, or -1 with an empty text.
int16_t GetMachineAddressText(char* text);
// The file name of a new index file for the definition: its name, or a
// machine-unique name (address digits and milliseconds) in single-definition
// mode, for the default definition's name, and for a name that is not a
// plain file name.
std::string MakeIndexFileName(const uint8_t* definitionName);
// Deletes the oldest files of the index folder (names not starting with
// ".") until no more than the preference's maximum remain.
void PruneIndexFolder();
// Remembers an index file the engine created in this session.
void NoteCreatedIndexFile(const char* path);
// True when the path lies inside the index folder and names one of the
// engine's index files: it carries the signature, or the engine created it
// in this session. Only such files are ever deleted for a definition.
bool IsRemovableIndexFile(const char* path);
