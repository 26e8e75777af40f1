// Building an index file: sorted runs of the data file's records, their
// merge, the blocks, the header and the record-number table.
#include <algorithm>
#include <cstring>

#include "core/AlertSeam.h"
#include "core/PrefsSeam.h"
#include "dates/Clock.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileQueries.h"
#include "files/FileStatus.h"
#include "files/HeapPaths.h"
#include "memory/Pointers.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileChecks.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexBuildSteps.h"
#include "records/datafiles/IndexFile.h"
#include "records/datafiles/RunMerge.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "strings/PMStringConversions.h"
#include "strings/Numbers.h"
#include "strings/PStrCopy.h"

namespace {

constexpr const char* kUnclosedQualifierKey = "0x1B9E00kVNCVWarningUnclosedQualifier";
constexpr int32_t kNumberRecordSize = 12;

// One record of the record-number runs, in the machine's byte order.
struct NumberRecord {
    // Must stay the first field: CompareNumberRecords and the merge rules compare records by
    // loading their first four bytes.
    int32_t number;
    // Index of the key group the record's entry fell into. This field and the next are copied as
    // one 8-byte piece into the record-number table, so they must stay adjacent and in this order.
    int32_t group;
    // Byte offset of the entry's descriptor from the start of its group's descriptors, not from
    // the start of the block.
    int32_t offset;
};
// The batch in BuildDataFileIndex is written as records but handed on as raw bytes in steps of
// kNumberRecordSize, so padding in the struct would put each step in the wrong place.
static_assert(sizeof(NumberRecord) == kNumberRecordSize);

// Equal keys fall back to the offset in the data file, so records with the same key stay in file
// order and the result does not depend on std::sort, which is not stable. The values are compared
// rather than subtracted, which avoids overflow.
int CompareEntries(const uint8_t* a, const uint8_t* b, uint8_t caseSensitive) {
    const int c = CompareIndexKeys(EntryKey(a), EntryKey(b), caseSensitive);
    if (c != 0) return c;
    const int32_t x = EntryDataOffset(a), y = EntryDataOffset(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The third parameter is ignored; it is there so that the function fits the same comparison
// pointer as CompareEntries in WriteSortedBatch and the merge rules.
int CompareNumberRecords(const uint8_t* a, const uint8_t* b, uint8_t) {
    const int32_t x = LoadInt32(a), y = LoadInt32(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The batch is sorted through a compact array: the first eight bytes of
// each key (up to a NUL, folded like the keys) as one number, which orders
// most pairs without touching the entries.
struct PrefixSortItem {
    // Compared first; the entry itself is read only when two prefixes are equal.
    uint64_t prefix;
    uint8_t* entry;
};

// Packs the bytes from the top down, so comparing two numbers compares the keys byte by byte.
// Without case, "ab" becomes 0x41 and 0x42 in the two highest bytes, giving 0x4142000000000000.
// The folding and the stop at a NUL have to agree with CompareIndexKeys: a prefix that ordered two
// keys differently would produce batches the merge does not see as sorted.
uint64_t KeyPrefix(const uint8_t* key, uint8_t caseSensitive) {
    uint64_t prefix = 0;
    const int32_t length = key[0] < 8 ? key[0] : 8;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t b = key[1 + i];
        if (b == 0) break;
        if (!caseSensitive && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        // Byte 0 is shifted by 56 and byte 7 by 0. Positions past a short key stay zero, so a key
        // sorts before a longer one that begins with it.
        prefix |= static_cast<uint64_t>(b) << (56 - 8 * i);
    }
    return prefix;
}

// Reorders the pointers in place; the entry bytes do not move. `order` is scratch space from the
// caller and must have room for `count` items.
void SortEntries(uint8_t** entries, int32_t count, PrefixSortItem* order, uint8_t caseSensitive) {
    for (int32_t i = 0; i < count; ++i) order[i] = {KeyPrefix(EntryKey(entries[i]), caseSensitive), entries[i]};
    std::sort(order, order + count, [caseSensitive](const PrefixSortItem& a, const PrefixSortItem& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        // Equal prefixes prove nothing about longer keys, and equal keys still need their offset
        // order, so the full comparison decides here.
        return CompareEntries(a.entry, b.entry, caseSensitive) < 0;
    });
    for (int32_t i = 0; i < count; ++i) entries[i] = order[i].entry;
}

// Entries hold at least their fixed fields and a field count of 1.
constexpr int32_t kMinEntryLength = 21 + 4 * 3;

// Where a sorted run is being collected: its start and length in the runs
// file and a copy of its last element.
struct PendingRun {
    // Set while a run has been started in the runs file but its start and length are not yet in
    // the run list.
    bool open;
    int32_t start;
    int32_t length;
    // Has to be a copy, because the batch buffer the element came from is filled again before the
    // next batch is compared with it. Its size means no element longer than kMaxEntryLength may be
    // written through WriteSortedBatch.
    uint8_t last[kMaxEntryLength];
};

// Adds the pending run to the run list as eight bytes, start then length, both counted in bytes.
// It does nothing when no run is open, so it can be called at the end even if no batch was ever
// written. A run that is never closed here has its bytes in the runs file but is unknown to the
// merge.
int16_t CloseRun(PendingRun& run, BufferedFile* list, int16_t failure, int16_t status) {
    if (status != 0 || !run.open) return status;
    uint8_t entry[8];
    StoreInt32(entry, run.start);
    StoreInt32(entry + 4, run.length);
    run.open = false;
    return WriteBufferedBytes(list, entry, 8, failure, status);
}

// Writes a batch (already sorted) as a run, or as the continuation of the
// pending run when its first element sorts after the run's last.
int16_t WriteSortedBatch(uint8_t* const* elements, int32_t count, int32_t fixedLength, PendingRun& run,
                         BufferedFile* runs, BufferedFile* list, int (*compare)(const uint8_t*, const uint8_t*, uint8_t),
                         uint8_t flag, int16_t runFailure, int16_t listFailure, int16_t status) {
    if (status != 0 || count == 0) return status;
    // The run goes on only if the new batch starts strictly after its last element. With record
    // numbers, a run ending at 40 is continued by a batch starting at 41, while one starting at 40
    // or 12 closes it and starts another. Input that is already in order thus ends up as one long
    // run.
    if (run.open && compare(elements[0], run.last, flag) <= 0) status = CloseRun(run, list, listFailure, status);
    if (status != 0) return status;
    if (!run.open) {
        run.open = true;
        // Taken before the first element is written, so that it is the position of the run's first
        // byte.
        run.start = BufferedWritePosition(runs);
        run.length = 0;
    }
    int32_t lastLength = 0;
    for (int32_t i = 0; i < count && status == 0; ++i) {
        // A fixedLength of 0 means that each element carries its own length, as entries do;
        // record-number records pass 12.
        const int32_t length = fixedLength ? fixedLength : EntryLength(elements[i]);
        status = WriteBufferedBytes(runs, elements[i], length, runFailure, status);
        run.length += length;
        lastLength = length;
    }
    // Kept for the comparison at the top of the next call. The count was checked to be above zero,
    // so a last element exists.
    if (status == 0) std::memcpy(run.last, elements[count - 1], lastLength);
    return status;
}

// Reads the data file in batches that fit the record buffer, sorts each batch and writes it as a
// run or as the continuation of the last one. The results are the runs file, the run list that
// MergeSortedRuns needs, and the encoding in `utf8`. `unclosed` is set only once the last batch
// has been written, so the caller must give it a value beforehand.
int16_t FormSortedRuns(MemPoolPage** pool, const RecordDefinition* definition, const char* dataFilePath,
                       const IndexWorkFiles* files, int16_t* utf8, int32_t* unclosed, int16_t status) {
    if (status != 0) return status;
    const IndexBuildBuffers sizes = UsableBufferSizes();
    BufferedFile* reader = nullptr;
    BufferedFile* list = nullptr;
    BufferedFile* runs = nullptr;
    status = OpenBufferedFile(pool, dataFilePath, 1, 0, sizes.dataReader, 0, &reader, status);
    status = OpenBufferedFile(pool, files->runList, 2, 0, sizes.runList, 0, &list, status);
    status = OpenBufferedFile(pool, files->runs, 2, 0, sizes.blockFile, 0, &runs, status);
    // Each allocation from here to the batch entries is tried only if the one before it succeeded,
    // so the single test of batch.entries below covers them all.
    auto* parser = status == 0 ? static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), pool)) : nullptr;
    auto* run = parser ? static_cast<PendingRun*>(NewPoolPtr(sizeof(PendingRun), pool)) : nullptr;
    RecordBatch batch{};
    batch.capacity = sizes.recordBatch;
    batch.maxEntries = sizes.recordBatchEntries;
    batch.buffer = run ? static_cast<uint8_t*>(NewPoolPtr(sizes.recordBatch, pool)) : nullptr;
    batch.entries = batch.buffer ? static_cast<uint8_t**>(NewPoolPtr(sizeof(uint8_t*) * sizes.recordBatchEntries, pool))
                                 : nullptr;
    if (status == 0 && !batch.entries) status = kEngineWorkFileMemory;
    // Must be set before any path reaches CloseRun below, since the pool memory is not given a
    // value here.
    if (run) run->open = false;
    status = SetUpDataFileParser(definition, dataFilePath, parser, utf8, status);

    const uint8_t caseSensitive = definition->useKeyfieldCase;
    auto* order = batch.entries ? static_cast<PrefixSortItem*>(NewPoolPtr(sizeof(PrefixSortItem) * sizes.recordBatchEntries, pool))
                                : nullptr;
    if (status == 0 && !order) status = kEngineWorkFileMemory;
    // Sorts and writes the batch, then marks it empty for the next records. On an earlier failure
    // it leaves the batch alone and passes the status through.
    auto flush = [&](int16_t s) {
        if (s != 0) return s;
        SortEntries(batch.entries, batch.count, order, caseSensitive);
        s = WriteSortedBatch(batch.entries, batch.count, 0, *run, runs, list, CompareEntries, caseSensitive,
                             kEngineRunWrite, kEngineRunListWrite, s);
        batch.used = 0;
        batch.count = 0;
        batch.full = 0;
        return s;
    };
    while (status == 0) {
        // Refills the reader once all held bytes are used and the end of the file has not been
        // seen, so the parser is given bytes to work on.
        if (reader->index >= reader->held && !reader->end) {
            status = FillBufferedFile(reader, kEngineDataFileRead, status);
            if (status != 0) break;
        }
        status = ReadDataFileRecord(parser, reader, &batch, *utf8, status);
        if (status != 0) break;
        if (batch.full || batch.end) {
            // The end of the data alone is not enough to stop: the parser may still hold a record
            // that did not get into this batch. In that case the batch is written and the loop
            // runs again to take the waiting record.
            const bool last = batch.end && !parser->recordWaiting;
            status = flush(status);
            if (last) {
                *unclosed = UnclosedQualifierRecord(*parser);
                break;
            }
        }
    }
    // The last run is still open here. It has to be entered in the list before the list is
    // flushed, or the merge would miss it.
    if (run) status = CloseRun(*run, list, kEngineRunListWrite, status);
    if (list) status = FlushBufferedFile(list, kEngineRunListWrite, status);
    if (runs) status = FlushBufferedFile(runs, kEngineRunWrite, status);
    CloseBufferedFile(pool, runs);
    CloseBufferedFile(pool, list);
    CloseBufferedFile(pool, reader);
    DisposePoolPtr(order, pool);
    DisposePoolPtr(batch.entries, pool);
    DisposePoolPtr(batch.buffer, pool);
    DisposePoolPtr(run, pool);
    DisposePoolPtr(parser, pool);
    return status;
}

// Appends the whole file at `path` to the open descriptor.
int16_t CopyFileInto(int16_t target, const char* path, uint8_t* buffer, int32_t size, int16_t status) {
    // A failure in an earlier copy makes this one do nothing, so BuildDataFileIndex can chain its
    // three copies and test the status once.
    if (status != 0) return status;
    int16_t source = -1;
    if (OpenFile(path, 1, &source, nullptr, 0) != 0 || source < 0) return kEngineBlockCopyRead;
    for (;;) {
        int32_t count = size;
        if (ReadFile(source, buffer, &count, nullptr, 0) != 0) {
            status = kEngineBlockCopyRead;
            break;
        }
        if (count == 0) break;
        int32_t written = count;
        // A short write counts as a failure even when the call itself reports none, because the
        // offsets in the header rely on whole blocks.
        if (WriteFile(target, buffer, &written, nullptr, 0) != 0 || written != count) {
            status = kEngineBlockCopyWrite;
            break;
        }
        // A read that does not fill the buffer was the last one. If the file's size is an exact
        // multiple of the buffer, the end shows instead as a read of 0 bytes: with a buffer of
        // 4096, a file of 8192 takes two full reads and an empty third.
        if (count < size) break;
    }
    CloseFile(source);
    return status;
}

// Writes a length byte of 3 and the three characters after it; the rest of the 256 bytes is zeroed
// so that no leftover memory gets into the file.
void SetSignature(uint8_t* signature) {
    std::memset(signature, 0, 256);
    signature[0] = 3;
    std::memcpy(signature + 1, "r14", 3);
}

// The definition as an index file carries it: without its index-file path,
// and without the SQL and HTTP accounts (names, users, passwords), which an
// index file has no use for.
void CopyDefinitionImage(uint8_t* image, const RecordDefinition* definition) {
    std::memcpy(image, definition, sizeof(RecordDefinition));
    std::memset(image + offsetof(RecordDefinition, databasePath), 0, sizeof definition->databasePath);
    // Clears everything from odbcDataSourceName up to, but not including, `name`, so it depends on
    // the order of the fields in RecordDefinition. A field moved into that range is lost from the
    // index file, and an account field moved out of it would be written there.
    const size_t accounts = offsetof(RecordDefinition, odbcDataSourceName);
    std::memset(image + accounts, 0, offsetof(RecordDefinition, name) - accounts);
}

struct GroupState {
    bool open;
    // The number of groups closed so far, which is also the position of this group's 8-byte item
    // in the key index.
    int32_t index;
    // Position in the descriptors file where the group's first descriptor begins.
    int32_t start;
    // Descriptor bytes of the group so far. Before an entry is added, this is that entry's offset
    // within the group.
    int32_t bytes;
    uint8_t key[1 + kMaxKeyLength];
};

// Writes the group's record (descriptor start, descriptor bytes, key with its length byte) and
// then a key-index item with that record's position and size. For a 5-byte key the record takes 8
// + 1 + 5 = 14 bytes, which is the 9 + key[0] stored below. It does nothing when no group is open,
// as after an empty data file.
int16_t CloseGroup(GroupState& group, BufferedFile* keyIndex, BufferedFile* keyGroups, int16_t status) {
    if (status != 0 || !group.open) return status;
    uint8_t head[8];
    // Read before the group's record is written, since the key index has to point at its first
    // byte.
    const int32_t groupOffset = BufferedWritePosition(keyGroups);
    StoreInt32(head, group.start);
    StoreInt32(head + 4, group.bytes);
    status = WriteBufferedBytes(keyGroups, head, 8, kEngineKeyGroupsWrite, status);
    status = WriteBufferedBytes(keyGroups, group.key, 1 + group.key[0], kEngineKeyGroupsWrite, status);
    StoreInt32(head, groupOffset);
    StoreInt32(head + 4, 9 + group.key[0]);
    status = WriteBufferedBytes(keyIndex, head, 8, kEngineKeyIndexWrite, status);
    group.open = false;
    group.index += 1;
    return status;
}

// One warning when the data file ends inside a text qualifier: the rest of
// the file after it became one record. Interactive builds ask whether to
// go on (false for Abort); otherwise, and in a job that came over the bus,
// the warning is shown or logged and the build goes on.
bool WarnUnclosedQualifier(const RecordDefinition* definition, int32_t record, uint8_t interactive) {
    PStr255 text;
    CopyCStrToPStrEncoded(kUnclosedQualifierKey, text);
    PStr255 qualifier;
    const uint8_t qualifierLength = definition->textQualifier[0] < 31 ? definition->textQualifier[0] : 31;
    CopySpanToPStr(qualifier, qualifierLength, definition->textQualifier + 1, sizeof qualifier);
    PStr255 number;
    // Records are numbered from 0 internally, while the message counts from 1: record 0 is shown
    // as 1.
    NumToPStr(record + 1, number);
    ReplaceCaretParams(text, qualifier, number, nullptr);
    if (interactive && !MergeQuestionsSkipped()) return AskAbortOrContinue(text, false, 2);
    PMString shown;
    MakePMStringFromPStr(shown, text, false);
    ShowWarningAlertPM(shown);
    return true;
}

}  // namespace

// Goes back to the start of the file before writing, so the same call serves for a new index file
// and for replacing the header once the record-number table has been appended.
int16_t WriteIndexHeader(int16_t descriptor, int16_t failure, int16_t status) {
    if (status != 0) return status;
    if (SetFilePos(descriptor, 1, 0, nullptr, 0) != 0) return failure;
    int32_t count = kIndexHeaderSize;
    if (WriteFile(descriptor, EngineWork.indexHeader, &count, nullptr, 0) != 0 || count != kIndexHeaderSize)
        return failure;
    return 0;
}

// Fills the shared buffer EngineWork.indexHeader from scratch. The block offsets and sizes are
// left at zero here: BuildDataFileIndex sets those of blocks 1 to 3 and AppendRecordNumberTable
// those of block 4.
int16_t FillIndexHeader(const RecordDefinition* definition, const char* dataFilePath, int16_t utf8,
                        int16_t status) {
    status = AllocateIndexHeaderBuffer(status);
    if (status != 0) return status;
    auto* header = reinterpret_cast<IndexFileHeader*>(EngineWork.indexHeader);
    std::memset(header, 0, sizeof *header);
    SetSignature(header->signature);
    CopyDefinitionImage(header->definition, definition);
    // At most one byte less than the field is copied, and the buffer was zeroed above, so the path
    // always ends in a NUL. RebuildDataFileIndex looks for that NUL before it uses a stored path.
    std::strncpy(header->dataFilePath, dataFilePath, sizeof header->dataFilePath - 1);
    header->utf8 = utf8;
    uint32_t date = 0;
    if (GetFileModDate(dataFilePath, &date) != 0) return kEngineDataFileDate;
    header->dataFileDate = date;
    return 0;
}

// Meant to be asked after the last record was read, when recordNumber has already moved past it:
// with 12 records read, the answer is 11. The result is -1 when the parse ended outside a
// qualifier or no record was read, and callers test for >= 0.
int32_t UnclosedQualifierRecord(const DataFileParser& parser) {
    return parser.insideQualifier && parser.recordNumber > 0 ? parser.recordNumber - 1 : -1;
}

// Returns a reference to the one set of sizes the whole program shares, so a caller can change
// them for later builds. The builds themselves read them through UsableBufferSizes.
IndexBuildBuffers& IndexBuildBufferSizes() {
    static IndexBuildBuffers sizes = kDefaultIndexBuildBuffers;
    return sizes;
}

// Works on a copy, so the stored sizes keep the values they were given while each build gets sizes
// it can run with.
IndexBuildBuffers UsableBufferSizes() {
    IndexBuildBuffers sizes = IndexBuildBufferSizes();
    // Every buffer that holds a whole entry takes the largest one.
    for (int32_t* size : {&sizes.recordBatch, &sizes.mergeCursor, &sizes.blockFile})
        *size = std::max(*size, kMaxEntryLength);
    for (int32_t* size : {&sizes.dataReader, &sizes.runList, &sizes.mergeOutput, &sizes.blockCopy})
        *size = std::max(*size, 16);
    sizes.recordBatchEntries = std::max(sizes.recordBatchEntries, 1);
    // Merging needs at least two runs at a time to reduce their number. A setting of 1 becomes 2,
    // and 1000 becomes 256.
    sizes.mergeFanIn = std::clamp(sizes.mergeFanIn, 2, 256);
    sizes.numberBatchEntries = std::max(sizes.numberBatchEntries, 1);
    return sizes;
}

// `files` must start out zeroed. Without record numbers, numberRuns and numberRecords stay null,
// and BuildDataFileIndex takes that as the sign to leave the record-number part out. After a
// failure some paths may be set and others not, which DeleteIndexTempFiles copes with.
int16_t CreateIndexTempFiles(const char* indexPath, IndexWorkFiles* files, uint8_t withNumbers, int16_t status) {
    if (status != 0) return status;
    if (!indexPath || !files) return 0;
    status = CreateWorkFile(indexPath, "idx1.tmp", &files->runList, status);
    status = CreateWorkFile(indexPath, "idx2.tmp", &files->runs, status);
    status = CreateWorkFile(indexPath, "km.tmp", &files->keyIndex, status);
    status = CreateWorkFile(indexPath, "kg.tmp", &files->keyGroups, status);
    status = CreateWorkFile(indexPath, "ri.tmp", &files->descriptors, status);
    status = CreateWorkFile(indexPath, "ix.tmp", &files->newIndex, status);
    if (withNumbers) {
        status = CreateWorkFile(indexPath, "idx3.tmp", &files->numberRuns, status);
        status = CreateWorkFile(indexPath, "idx4.tmp", &files->numberRecords, status);
    }
    return status;
}

// Serves after success and failure alike. The result of each delete is ignored, because after a
// successful build the new index has already been renamed away from its temporary path.
void DeleteIndexTempFiles(IndexWorkFiles* files) {
    if (!files) return;
    for (char** path : {&files->runList, &files->runs, &files->keyIndex, &files->keyGroups, &files->descriptors,
                        &files->newIndex, &files->numberRuns, &files->numberRecords}) {
        if (*path) DeleteFile(*path, nullptr, 0);
        DisposeHeapCStr(path);
    }
}

int16_t MergeSortedRuns(MemPoolPage** /*pool*/, const char* runListPath, const char* runsPath,
                        uint8_t caseSensitive, int16_t status) {
    // A fixedLength of 0 has the merge work with entries of differing length, held between the two
    // limits. The comparison and its case flag must be the ones FormSortedRuns sorted with, or the
    // runs would not be in order for the merge.
    const RunMergeRules rules{.fixedLength = 0, .minLength = kMinEntryLength, .maxLength = kMaxEntryLength,
                              .compare = CompareEntries, .compareFlag = caseSensitive, .secondWinsTies = false,
                              .atLeastOnePass = false, .outputName = "idxout.tmp",
                              .runListRead = kEngineMergeRunListRead, .runRead = kEngineMergeRunRead,
                              .mergedWrite = kEngineMergeWrite, .runListWrite = kEngineMergeRunListWrite};
    return MergeRunPasses(runListPath, runsPath, rules, status);
}

int16_t SortRecordNumberRuns(const char* runListPath, const char* recordsPath, int16_t status) {
    // Runs the same merge over 12-byte records, ordered by record number. AppendRecordNumberTable
    // relies on this order, since it drops the numbers.
    const RunMergeRules rules{.fixedLength = kNumberRecordSize, .minLength = kNumberRecordSize,
                              .maxLength = kNumberRecordSize, .compare = CompareNumberRecords, .compareFlag = 0,
                              .secondWinsTies = true, .atLeastOnePass = true, .outputName = "sidxout.tmp",
                              .runListRead = kEngineMergeRunListRead, .runRead = kEngineNumberRunRead,
                              .mergedWrite = kEngineNumberMergeWrite,
                              .runListWrite = kEngineNumberMergeRunListWrite};
    return MergeRunPasses(runListPath, recordsPath, rules, status);
}

// Reads the merged entries once, in key order, and splits them into three work files: descriptors,
// one record per group of equal keys, and an index of those records. It then joins the three
// behind the header in the new index file. `files->runs` must already be one sorted sequence,
// because a group is closed as soon as the key changes. The filled header stays in
// EngineWork.indexHeader for AppendRecordNumberTable.
int16_t BuildDataFileIndex(MemPoolPage** pool, const RecordDefinition* definition, const char* dataFilePath,
                           const IndexWorkFiles* files, int16_t utf8, int16_t status) {
    if (status != 0) return status;
    if (!definition || !dataFilePath || !files) return 0;
    // Both files are needed: one takes the records and the other the list of their runs.
    const bool numbers = files->numberRuns && files->numberRecords;
    const uint8_t caseSensitive = definition->useKeyfieldCase;
    const IndexBuildBuffers sizes = UsableBufferSizes();

    // First pass: the blocks and the record-number runs.
    BufferedFile* sorted = nullptr;
    BufferedFile* keyIndex = nullptr;
    BufferedFile* keyGroups = nullptr;
    BufferedFile* descriptors = nullptr;
    BufferedFile* numberRecords = nullptr;
    BufferedFile* numberRuns = nullptr;
    status = OpenBufferedFile(pool, files->runs, 1, 0, sizes.blockFile, 0, &sorted, status);
    status = OpenBufferedFile(pool, files->keyIndex, 2, 0, sizes.blockFile, 0, &keyIndex, status);
    status = OpenBufferedFile(pool, files->keyGroups, 2, 0, sizes.blockFile, 0, &keyGroups, status);
    status = OpenBufferedFile(pool, files->descriptors, 2, 0, sizes.blockFile, 0, &descriptors, status);
    if (numbers) {
        status = OpenBufferedFile(pool, files->numberRecords, 2, 0, sizes.blockFile, 0, &numberRecords, status);
        status = OpenBufferedFile(pool, files->numberRuns, 2, 0, sizes.blockFile, 0, &numberRuns, status);
    }
    auto* numberBatch = status == 0 && numbers
                            ? static_cast<uint8_t*>(NewPoolPtr(sizes.numberBatchEntries * kNumberRecordSize, pool))
                            : nullptr;
    auto* numberPointers = numberBatch ? static_cast<uint8_t**>(
                                             NewPoolPtr(sizeof(uint8_t*) * sizes.numberBatchEntries, pool))
                                       : nullptr;
    auto* numberRun = numberPointers ? static_cast<PendingRun*>(NewPoolPtr(sizeof(PendingRun), pool)) : nullptr;
    if (status == 0 && numbers && !numberRun) status = kEngineWorkFileMemory;
    if (numberRun) numberRun->open = false;
    int32_t queued = 0;
    // Entries arrive in key order, so their record numbers are mixed. Each full batch is sorted by
    // number and written as a run, which SortRecordNumberRuns merges later.
    auto flushNumbers = [&](int16_t s) {
        if (s != 0 || queued == 0) return s;
        auto* records = reinterpret_cast<NumberRecord*>(numberBatch);
        std::sort(records, records + queued,
                  [](const NumberRecord& a, const NumberRecord& b) { return a.number < b.number; });
        // WriteSortedBatch takes an array of pointers, so one is made for each record of the
        // contiguous batch.
        for (int32_t i = 0; i < queued; ++i) numberPointers[i] = numberBatch + i * kNumberRecordSize;
        s = WriteSortedBatch(numberPointers, queued, kNumberRecordSize, *numberRun, numberRecords, numberRuns,
                             CompareNumberRecords, 0, kEngineNumberBatchWrite, kEngineNumberRunListWrite, s);
        queued = 0;
        return s;
    };

    GroupState group{};
    while (status == 0) {
        const uint8_t* bytes = nullptr;
        status = PeekBufferedBytes(sorted, 4, &bytes, kEngineSortedEntriesRead, status);
        // No bytes and no error means that the entries ended exactly at a boundary, the normal way
        // out of the loop.
        if (status != 0 || !bytes) break;
        const int32_t length = LoadInt32(bytes);
        // The length comes from a file and is used for the next peek and for copying, so it is
        // checked before anything relies on it.
        if (length < kMinEntryLength || length > kMaxEntryLength) {
            status = kEngineSortedEntriesRead;
            break;
        }
        status = PeekBufferedBytes(sorted, length, &bytes, kEngineSortedEntriesRead, status);
        if (status != 0) break;
        // Here missing bytes are an error: a length was read, but the entry it belongs to is cut
        // off.
        if (!bytes) {
            status = kEngineSortedEntriesRead;
            break;
        }
        const uint8_t* key = EntryKey(bytes);
        const int32_t keyLength = key[0];
        // A descriptor is the entry without its key and the key's length byte, as the group stores
        // the key once. An entry of 60 bytes with a 5-byte key leaves 54.
        const int32_t descriptorLength = length - 1 - keyLength;
        if (keyLength > kMaxKeyLength || descriptorLength < kDescriptorFieldsAt + 4) {
            status = kEngineSortedEntriesRead;
            break;
        }
        // Uses the same comparison as the sort, so all keys it calls equal lie side by side and
        // form one group. The group keeps the key as spelled in its first entry.
        if (group.open && CompareIndexKeys(key, group.key, caseSensitive) != 0)
            status = CloseGroup(group, keyIndex, keyGroups, status);
        if (status != 0) break;
        if (!group.open) {
            group.open = true;
            group.start = BufferedWritePosition(descriptors);
            group.bytes = 0;
            std::memcpy(group.key, key, 1 + keyLength);
        }
        uint8_t head[20];
        // The first 20 bytes are copied so that the length in front can be replaced by the
        // descriptor's own. The bytes after the key follow in a second write, which leaves the key
        // out.
        std::memcpy(head, bytes, 20);
        StoreInt32(head, descriptorLength);
        status = WriteBufferedBytes(descriptors, head, 20, kEngineDescriptorsWrite, status);
        status = WriteBufferedBytes(descriptors, key + 1 + keyLength, length - kEntryKeyAt - keyLength,
                                    kEngineDescriptorsWrite, status);
        if (numbers && status == 0) {
            // Must come before group.bytes grows, as it records where this descriptor begins. In a
            // group with descriptors of 54 and 40 bytes, the offsets are 0 and 54.
            reinterpret_cast<NumberRecord*>(numberBatch)[queued] = {EntryRecordNumber(bytes), group.index, group.bytes};
            if (++queued == sizes.numberBatchEntries) status = flushNumbers(status);
        }
        group.bytes += descriptorLength;
        // Peeking does not use the bytes up, so the position is moved here, once nothing needs
        // `bytes` or `key` any more.
        sorted->index += length;
    }
    // A group is otherwise closed by the first entry of the next one, so the last group has to be
    // closed here.
    status = CloseGroup(group, keyIndex, keyGroups, status);
    if (numbers && numberRun) {
        // The order matters: the remaining records are written first and may extend or start a
        // run, then that run is entered in the list, and only then are both files flushed.
        status = flushNumbers(status);
        status = CloseRun(*numberRun, numberRuns, kEngineNumberRunListWrite, status);
        status = FlushBufferedFile(numberRecords, kEngineNumberBatchWrite, status);
        status = FlushBufferedFile(numberRuns, kEngineNumberRunListWrite, status);
    }
    if (descriptors) status = FlushBufferedFile(descriptors, kEngineDescriptorsWrite, status);
    if (keyGroups) status = FlushBufferedFile(keyGroups, kEngineKeyGroupsWrite, status);
    if (keyIndex) status = FlushBufferedFile(keyIndex, kEngineKeyIndexWrite, status);
    // The files are closed before the second pass, which measures and copies them by path and
    // needs all their bytes in place.
    for (BufferedFile* file : {numberRuns, numberRecords, descriptors, keyGroups, keyIndex, sorted})
        CloseBufferedFile(pool, file);
    DisposePoolPtr(numberRun, pool);
    DisposePoolPtr(numberPointers, pool);
    DisposePoolPtr(numberBatch, pool);
    if (status != 0) return status;

    // Second pass: the header, then the blocks.
    status = FillIndexHeader(definition, dataFilePath, utf8, status);
    if (status != 0) return status;
    auto* header = reinterpret_cast<IndexFileHeader*>(EngineWork.indexHeader);
    int32_t size1 = 0, size2 = 0, size3 = 0;
    status = WorkFileSize(files->keyIndex, &size1, kEngineKeyIndexRead);
    status = status ? status : WorkFileSize(files->keyGroups, &size2, kEngineKeyGroupsRead);
    status = status ? status : WorkFileSize(files->descriptors, &size3, kEngineDescriptorsRead);
    if (status != 0) return status;
    // The offsets in the header are 32-bit. The sum is made in 64 bits so that a total above
    // 2,147,483,647 is noticed instead of wrapping round.
    if (static_cast<int64_t>(kIndexHeaderSize) + size1 + size2 + size3 > INT32_MAX) return kEngineDescriptorsRead;
    // The blocks lie directly behind one another: key index, key groups, descriptors. The copies
    // below must be made in this same order for the offsets to hold.
    header->block1Offset = kIndexHeaderSize;
    header->block1Size = size1;
    header->block2Offset = kIndexHeaderSize + size1;
    header->block2Size = size2;
    header->block3Offset = header->block2Offset + size2;
    header->block3Size = size3;

    int16_t target = -1;
    if (OpenFile(files->newIndex, 2, &target, nullptr, 0) != 0 || target < 0) return kEngineIndexHeaderWrite;
    status = WriteIndexHeader(target, kEngineIndexHeaderWrite, status);
    auto* buffer = status == 0 ? static_cast<uint8_t*>(NewPtr(sizes.blockCopy)) : nullptr;
    if (status == 0 && !buffer) status = kEngineBlockCopyMemory;
    status = CopyFileInto(target, files->keyIndex, buffer, sizes.blockCopy, status);
    status = CopyFileInto(target, files->keyGroups, buffer, sizes.blockCopy, status);
    status = CopyFileInto(target, files->descriptors, buffer, sizes.blockCopy, status);
    DisposePtr(buffer);
    CloseFile(target);
    return status;
}

// Turns the number-sorted records into the last block of the index file. It needs the header
// BuildDataFileIndex left in EngineWork.indexHeader, and it runs after SortRecordNumberRuns,
// because a row's place in the table is given by the order of the records alone.
int16_t AppendRecordNumberTable(const char* recordsPath, const char* newIndexPath, int16_t status) {
    if (status != 0) return status;
    if (!recordsPath || !newIndexPath) return 0;
    if (!EngineWork.indexHeader) return kEngineIndexHeaderMemory;
    const IndexBuildBuffers sizes = UsableBufferSizes();
    auto* header = reinterpret_cast<IndexFileHeader*>(EngineWork.indexHeader);
    int16_t target = -1;
    if (OpenFile(newIndexPath, 3, &target, nullptr, 0) != 0 || target < 0) return kEngineNumberTableAppend;
    // The file's length before anything is appended; it is compared below with the end of block 3
    // according to the header.
    int32_t end = 0;
    if (GetFileEOF(target, &end, nullptr, 0) != 0) {
        CloseFile(target);
        return kEngineNumberTableSize;
    }
    MemPoolPage* pool = nullptr;
    BufferedFile* records = nullptr;
    BufferedFile* table = nullptr;
    status = OpenBufferedFile(&pool, recordsPath, 1, 0, sizes.blockFile, 0, &records, status);
    if (status != 0) status = kEngineNumberTableRead;
    status = OpenBufferedFile(&pool, newIndexPath, 3, 2, sizes.blockFile, 0, &table, status);
    if (status == kEngineWorkFileOpen || status == kEngineWorkFileMemory) status = kEngineNumberTableAppend;
    while (status == 0) {
        const uint8_t* record = nullptr;
        status = PeekBufferedBytes(records, kNumberRecordSize, &record, kEngineNumberTableRead, status);
        if (status != 0 || !record) break;
        // Skips the 4-byte record number and writes the group index and the offset, so 12 bytes
        // read become a row of 8.
        status = WriteBufferedBytes(table, record + 4, 8, kEngineNumberTableAppend, status);
        records->index += kNumberRecordSize;
    }
    // Bytes left over at the end are fewer than a whole record, which means the records file was
    // cut short.
    if (status == 0 && records->held != records->index) status = kEngineNumberTableRead;
    if (table) status = FlushBufferedFile(table, kEngineNumberTableAppend, status);
    // Closed before the file's size is taken below, so that the size includes the whole table.
    CloseBufferedFile(&pool, table);
    CloseBufferedFile(&pool, records);
    DisposePool(&pool);
    if (status == 0) {
        int32_t total = 0;
        if (GetFileEOF(target, &total, nullptr, 0) != 0) status = kEngineNumberTableSize;
        const int32_t offset = header->block3Offset + header->block3Size;
        // The table must begin right where block 3 ends. If the file had another length before the
        // append, the stored offset would point at the wrong bytes, so the header is not
        // rewritten.
        if (status == 0 && offset != end) status = kEngineNumberTableSize;
        if (status == 0) {
            header->block4Offset = offset;
            // Everything after block 3 is the table: three records give 24 bytes.
            header->block4Size = total - offset;
            status = WriteIndexHeader(target, kEngineNumberTableHeader, status);
        }
    }
    CloseFile(target);
    return status;
}

// Finds the data file, checks it, builds the new index in work files and puts it in place as the
// last step. The return value carries engine failures, while sourceStatus tells the caller what
// became of the source, for example that its index is missing or that the user stopped. A return
// of 0 therefore does not by itself mean that an index was built.
int16_t RebuildDataFileIndex(const RecordDefinition* definition, DataSource* source, uint8_t quiet,
                             uint8_t interactive, uint8_t located, int16_t* sourceStatus, uint8_t* message,
                             int16_t status) {
    if (status != 0) return status;
    if (!definition || !source || !sourceStatus) return 0;
    status = AllocateIndexHeaderBuffer(status);
    if (status != 0) return status;

    // The data file: the one the index file names, else the one the user finds.
    char dataFilePath[kEnginePathSize] = {};
    int16_t descriptor = -1;
    if (OpenFile(source->indexPath, 1, &descriptor, nullptr, 0) == 0 && descriptor >= 0) {
        int32_t count = kIndexHeaderSize;
        const int16_t read = ReadFile(descriptor, EngineWork.indexHeader, &count, nullptr, 0);
        CloseFile(descriptor);
        const auto* header = reinterpret_cast<const IndexFileHeader*>(EngineWork.indexHeader);
        // A stored path is used only if the whole header could be read, the path is not empty, it
        // ends within its field and the file it names exists. Otherwise the index counts as
        // damaged and the data file has to be found another way.
        if (read == 0 && count == kIndexHeaderSize && header->dataFilePath[0] &&
            std::memchr(header->dataFilePath, 0, sizeof header->dataFilePath) && FileExists(header->dataFilePath)) {
            // Copied out of the shared header buffer, because FillIndexHeader later clears that
            // buffer and writes this path into it again.
            std::strcpy(dataFilePath, header->dataFilePath);
            if (!located) {
                uint8_t goOn = 1;
                status = CheckDataFileEncoding(definition, dataFilePath, &goOn, sourceStatus, status);
                if (status != 0 || !goOn) return status;
            }
        } else {
            *sourceStatus = kSourceIndexDamaged;
        }
    } else {
        *sourceStatus = kSourceIndexMissing;
    }
    if (!dataFilePath[0]) {
        // Nobody may be asked in quiet mode, so the build ends here with sourceStatus saying why.
        if (quiet) return status;
        char* found = nullptr;
        uint8_t cancelled = 1;
        status = LocateDataFile(definition, source->indexPath, &found, 0, &cancelled, sourceStatus, status, nullptr);
        if (status == 0 && !cancelled && found) {
            std::strncpy(dataFilePath, found, sizeof dataFilePath - 1);
            // Once the user has found the data file, the old index is replaced at once by a new
            // file with the right creator and type; the finished index is renamed over it at the
            // end.
            DeleteFile(source->indexPath, nullptr, 0);
            if (CreateFileWithType(source->indexPath, kIndexCreator, kIndexFileType, nullptr, 0) != 0)
                status = kEngineIndexCreate;
            else
                *sourceStatus = kSourceReady;
        }
        DisposeHeapCStr(&found);
        if (status != 0 || !dataFilePath[0]) return status;
    }

    MemPoolPage* pool = nullptr;
    IndexWorkFiles files{};
    const uint8_t numbers = EnginePrefs().recordNumberTable;
    status = CreateIndexTempFiles(source->indexPath, &files, numbers, status);
    status = ShowProgressMessage(kIndexBuildProgressMessage, 0, status);
    uint8_t goOn = 1;
    status = CheckDataFileAgainstDefinition(definition, interactive, dataFilePath, &goOn, sourceStatus, message,
                                            status);
    if (status == 0 && goOn) {
        // In memory when the entries fit the budget, else through the work files.
        InMemoryBuild inMemory{0, -1};
        // Leaves `built` at 0 when the entries did not fit the budget, which is no error: the
        // build then starts again through the work files.
        status = BuildIndexInMemory(definition, dataFilePath, &files, numbers, UsableBufferSizes().memoryBudget,
                                    &inMemory, status);
        // Starts with the result of the in-memory build; FormSortedRuns puts its own in when the
        // work files are used.
        int32_t unclosed = inMemory.unclosedQualifier;
        if (status == 0 && !inMemory.built) {
            int16_t utf8 = 0;
            // Each step reads what the one before it wrote: sorted runs, one merged sequence, the
            // blocks, then the record-number table. A failure passes through the remaining calls
            // as their status, so the cleanup below is still reached.
            status = FormSortedRuns(&pool, definition, dataFilePath, &files, &utf8, &unclosed, status);
            status = ShowProgressMessage(kIndexBuildProgressMessage, 20, status);
            status = MergeSortedRuns(&pool, files.runList, files.runs, definition->useKeyfieldCase, status);
            status = ShowProgressMessage(kIndexBuildProgressMessage, 40, status);
            status = BuildDataFileIndex(&pool, definition, dataFilePath, &files, utf8, status);
            status = ShowProgressMessage(kIndexBuildProgressMessage, 60, status);
            if (numbers) {
                status = SortRecordNumberRuns(files.numberRuns, files.numberRecords, status);
                status = ShowProgressMessage(kIndexBuildProgressMessage, 80, status);
                status = AppendRecordNumberTable(files.numberRecords, files.newIndex, status);
            }
        }
        status = ShowProgressMessage(kIndexBuildProgressMessage, 100, status);
        if (status == 0 && unclosed >= 0) {
            const bool goOnAfterWarning = WarnUnclosedQualifier(definition, unclosed, interactive);
            *sourceStatus = goOnAfterWarning ? kSourceContinued : kSourceAborted;
            // Stopping at the warning is not an error: the status stays 0, but the rename is
            // skipped.
            goOn = goOnAfterWarning;
        }
        // The finished index takes its final place only here, so a build that fails or is stopped
        // leaves the file at indexPath as it was before the build began.
        if (status == 0 && goOn && RenameFile(files.newIndex, source->indexPath, 0) != 0) status = kEngineTempReplace;
    }
    DeleteIndexTempFiles(&files);
    DisposePool(&pool);
    DelayTicks(8, nullptr);
    // The result is dropped on purpose, so that closing the progress display cannot change the
    // status of the build.
    ShowProgressMessage(kIndexBuildProgressMessage, -1, status);
    return status;
}
