// Opening an index file into memory, the currency test and the lookups.
#include <algorithm>
#include <cstring>

#include "FileUtils.h"
#include "IDFile.h"
#include "core/PrefsSeam.h"
#include "files/FileCalls.h"
#include "files/FileQueries.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/datafiles/MappedFile.h"
#include "records/datafiles/WorkThreads.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

namespace {

enum IndexBlock { kKeyIndex, kKeyGroups, kDescriptors, kNumbers };

constexpr int16_t kBlockRead[4] = {kEngineKeyIndexRead, kEngineKeyGroupsRead, kEngineDescriptorsRead,
                                   kEngineNumberTableLoad};
constexpr int16_t kBlockMemory[4] = {kEngineKeyIndexMemory, kEngineKeyGroupsMemory, kEngineDescriptorsMemory,
                                     kEngineNumberTableMemory};
constexpr int16_t kBlockLookup[4] = {kEngineKeyIndexRead, kEngineKeyGroupsRead, kEngineDescriptorsRead,
                                     kEngineNumberTableLookup};


int16_t LoadBlock(MemPoolPage** pool, FileDataSource* source, int block, int32_t offset, int32_t size,
                  int32_t fileSize, int16_t status) {
    if (status != 0) return status;
    IndexBlockCache& cache = source->blocks[block];
    cache = IndexBlockCache{offset, size, nullptr, 0, 0, 0};
    if (offset < kIndexHeaderSize || size < 0 || static_cast<int64_t>(offset) + size > fileSize)
        return kBlockRead[block];
    if (source->indexMapping.bytes && size > 0) {
        cache.buffer = const_cast<uint8_t*>(source->indexMapping.bytes) + offset;
        cache.bufferSize = size;
        cache.windowEnd = size;
        return 0;
    }
    cache.buffer = static_cast<uint8_t*>(NewPoolPtr(size > 0 ? size : 1, pool));
    if (!cache.buffer) return kBlockMemory[block];
    cache.bufferSize = size;
    int32_t count = size;
    if (SetFilePos(source->indexFile, 1, offset, nullptr, 0) != 0 ||
        ReadFile(source->indexFile, cache.buffer, &count, nullptr, 0) != 0 || count != size)
        return kBlockRead[block];
    cache.windowEnd = size;
    return 0;
}

bool IsMapped(const MappedFile& mapping, const uint8_t* buffer) {
    return mapping.bytes && buffer >= mapping.bytes && buffer < mapping.bytes + mapping.size;
}

// The data file whole: mapped, or read into a buffer where mapping fails.
int16_t LoadDataCache(MemPoolPage** pool, FileDataSource* source, int16_t status) {
    if (status != 0) return status;
    DataFileCache& data = source->data;
    data = DataFileCache{};
    const char* path = source->header.dataFilePath;
    if (!std::memchr(path, 0, sizeof source->header.dataFilePath)) return 0;
    int16_t descriptor = -1;
    if (OpenFile(path, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return 0;
    data.descriptor = descriptor;
    int32_t size = 0;
    if (GetFileEOF(descriptor, &size, nullptr, 0) != 0) status = kEngineDataCacheRead;
    uint8_t* buffer = nullptr;
    if (status == 0 && MapFileForReading(descriptor, size, &source->dataMapping)) {
        buffer = const_cast<uint8_t*>(source->dataMapping.bytes);
        // Another program may cut the file short while it is mapped.
        WatchMappedFile(&source->dataMapping, descriptor);
    }
    if (status == 0 && !buffer) {
        buffer = static_cast<uint8_t*>(NewPoolPtr(size > 0 ? size : 1, pool));
        if (!buffer) status = kEngineDataCacheMemory;
        int32_t count = size;
        if (status == 0 && (ReadFile(descriptor, buffer, &count, nullptr, 0) != 0 || count != size))
            status = kEngineDataCacheRead;
    }
    CloseFile(descriptor);
    data.descriptor = 0;
    if (status != 0) {
        if (!IsMapped(source->dataMapping, buffer)) DisposePoolPtr(buffer, pool);
        UnmapFile(&source->dataMapping);
        return status;
    }
    data.buffer = buffer;
    data.fileSize = size;
    data.bufferSize = size;
    data.windowEnd = size;
    return 0;
}

void FreeFileSource(MemPoolPage** pool, FileDataSource* source) {
    for (IndexBlockCache& cache : source->blocks)
        if (!IsMapped(source->indexMapping, cache.buffer)) DisposePoolPtr(cache.buffer, pool);
    if (!IsMapped(source->dataMapping, source->data.buffer)) DisposePoolPtr(source->data.buffer, pool);
    DisposePtr(source->numberPlaces);
    UnmapFile(&source->indexMapping);
    UnmapFile(&source->dataMapping);
    if (source->data.descriptor > 0) CloseFile(source->data.descriptor);
    if (source->indexFile >= 0) CloseFile(source->indexFile);
    DisposePoolPtr(source, pool);
}

// `length` bytes at `offset` of a block, or null when they lie outside it.
const uint8_t* BlockBytes(const FileDataSource* source, int block, int64_t offset, int64_t length) {
    const IndexBlockCache& cache = source->blocks[block];
    if (!cache.buffer || offset < cache.windowStart || length < 0 || offset + length > cache.windowEnd)
        return nullptr;
    return cache.buffer + (offset - cache.windowStart);
}

// Fields of a definition's byte image (the live record or an index file's copy).
template <typename T>
T ImageField(const uint8_t* image, std::size_t offset) {
    T value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

int16_t ImageKeyFieldNumber(const uint8_t* image) {
    const uint8_t* keyField = image + offsetof(RecordDefinition, keyField);
    if (keyField[0] == 0) return -1;
    for (int i = 0; i < kMaxFieldEntries; ++i) {
        const uint8_t* entry = image + offsetof(RecordDefinition, fieldName) + i * sizeof(FieldEntry);
        const uint8_t* name = entry + offsetof(FieldEntry, name);
        if (name[0] == 0) break;
        if (EqualPStrNoCase(name, keyField) == 0) return ImageField<int16_t>(entry, offsetof(FieldEntry, number));
    }
    return -1;
}

// A descriptor of block 3 at `offset`, checked to fit the block.
const uint8_t* DescriptorAt(const FileDataSource* source, int64_t offset, int32_t* length) {
    const uint8_t* head = BlockBytes(source, kDescriptors, offset, kDescriptorFieldsAt);
    if (!head) return nullptr;
    const int32_t size = LoadInt32(head);
    const int32_t fields = LoadInt32(head + kDescriptorFieldCountAt);
    if (size < kDescriptorFieldsAt || fields < 0 || fields > kMaxRecordFields ||
        kDescriptorFieldsAt + 4 * static_cast<int64_t>(fields) > size)
        return nullptr;
    if (!BlockBytes(source, kDescriptors, offset, size)) return nullptr;
    *length = size;
    return head;
}

// Key group `group` of block 1: its first descriptor, descriptor bytes and key.
bool KeyGroup(const FileDataSource* source, int64_t group, int32_t* first, int32_t* bytes, const uint8_t** key) {
    if (group < 0) return false;
    const uint8_t* entry = BlockBytes(source, kKeyIndex, 8 * group, 8);
    if (!entry) return false;
    const int32_t offset = LoadInt32(entry);
    const int32_t length = LoadInt32(entry + 4);
    const uint8_t* head = length >= 9 ? BlockBytes(source, kKeyGroups, offset, length) : nullptr;
    if (!head || 9 + head[8] > length || head[8] > kMaxKeyLength) return false;
    *first = LoadInt32(head);
    *bytes = LoadInt32(head + 4);
    *key = head + 8;
    return true;
}

// Reading records one after another by number walks block 4 in order but
// the key groups, the descriptors and the records' bytes in key order, all
// over memory. So while that goes on, the records a few numbers ahead are
// fetched in stages, each stage reading only what an earlier one fetched.
// The stages read a byte of each line instead of hinting a prefetch: a
// hint is dropped when its page is not in the address cache, which in a
// large index it rarely is.
inline void Touch(const uint8_t* at) { (void)*reinterpret_cast<const volatile uint8_t*>(at); }

void FetchAheadByNumber(const FileDataSource* source, int64_t number) {
    auto groupOf = [source](int64_t n, const uint8_t** entry) -> const uint8_t* {
        *entry = BlockBytes(source, kNumbers, 8 * n, 8);
        return *entry ? BlockBytes(source, kKeyIndex, 8 * static_cast<int64_t>(LoadInt32(*entry)), 8) : nullptr;
    };
    auto descriptorOf = [source, &groupOf](int64_t n) -> const uint8_t* {
        const uint8_t* entry = nullptr;
        const uint8_t* index = groupOf(n, &entry);
        const uint8_t* group = index ? BlockBytes(source, kKeyGroups, LoadInt32(index), 8) : nullptr;
        return group ? BlockBytes(source, kDescriptors, static_cast<int64_t>(LoadInt32(group)) + LoadInt32(entry + 4),
                                  kDescriptorFieldsAt)
                     : nullptr;
    };
    const uint8_t* entry = nullptr;
    if (const uint8_t* index = groupOf(number + 48, &entry)) Touch(index);
    if (const uint8_t* index = groupOf(number + 32, &entry)) {
        if (const uint8_t* group = BlockBytes(source, kKeyGroups, LoadInt32(index), 8)) Touch(group);
    }
    if (const uint8_t* descriptor = descriptorOf(number + 16)) {
        Touch(descriptor);
        __builtin_prefetch(descriptor + 64);
    }
    if (const uint8_t* descriptor = descriptorOf(number + 8)) {
        const DataFileCache& data = source->data;
        const int64_t offset = LoadInt32(descriptor + 8);
        const int64_t length = LoadInt32(descriptor + 12);
        if (data.buffer && offset >= data.windowStart && length > 0 && offset + length <= data.windowEnd) {
            // The record's lines, up to four.
            const uint8_t* record = data.buffer + (offset - data.windowStart);
            Touch(record);
            for (int64_t at = 64; at < length && at < 256; at += 64) __builtin_prefetch(record + at);
        }
    }
}

// After this many reads by number in order the places table is made.
constexpr int32_t kReadsBeforePlaces = 256;
constexpr uint32_t kNoPlace = 0xFFFFFFFF;

}  // namespace

// A record's descriptor offset in block 3 and its group's key offset in
// block 2; kNoPlace where the record-number table or the group does not
// check out, so that the lookup goes the long way and reports it.
struct NumberPlace {
    uint32_t descriptor;
    uint32_t key;
};

namespace {

constexpr int32_t kPlacesAhead = 32;
// Records from which the places table is made on several threads.
constexpr int32_t kRecordsForThreads = 1 << 16;

// Walks blocks 1 and 2 in order for each group's first descriptor, bytes
// and key, then block 4 in order placing each record. The same checks as
// a single lookup by number, except the descriptor's own, which each read
// still makes.
void MakeNumberPlaces(FileDataSource* source) {
    source->numberPlacesTried = 1;
    const int32_t records = CountIndexedRecords(source);
    const int64_t groups = source->blocks[kKeyIndex].windowEnd / 8;
    if (records <= 0 || groups <= 0) return;
    struct GroupPlace {
        uint32_t first;
        uint32_t bytes;
        uint32_t key;
    };
    auto* places = static_cast<NumberPlace*>(NewPtr(sizeof(NumberPlace) * static_cast<uint32_t>(records)));
    auto* groupPlaces = places ? static_cast<GroupPlace*>(NewPtr(sizeof(GroupPlace) * static_cast<uint64_t>(groups)))
                               : nullptr;
    if (!groupPlaces) {
        DisposePtr(places);
        return;
    }
    // Each walk is cut into slices that a few threads share out when the
    // index is large: every slice writes only its own entries.
    const int32_t threads = records >= kRecordsForThreads ? DefaultWorkThreads() : 1;
    const int32_t slices = threads > 1 ? 2 * threads : 1;
    const uint8_t* keyGroups = source->blocks[kKeyGroups].buffer;
    auto placeGroups = [&](int32_t slice) {
        for (int64_t g = groups * slice / slices; g < groups * (slice + 1) / slices; ++g) {
            int32_t first = 0, bytes = 0;
            const uint8_t* key = nullptr;
            if (KeyGroup(source, g, &first, &bytes, &key) && first >= 0 && bytes > 0) {
                groupPlaces[g] = GroupPlace{static_cast<uint32_t>(first), static_cast<uint32_t>(bytes),
                                            static_cast<uint32_t>(key - keyGroups)};
            } else {
                groupPlaces[g] = GroupPlace{kNoPlace, 0, kNoPlace};
            }
        }
    };
    RunJobs(slices, threads, placeGroups);
    const uint8_t* table = BlockBytes(source, kNumbers, 0, 8 * static_cast<int64_t>(records));
    auto placeRecords = [&](int32_t slice) {
        const auto end = static_cast<int32_t>(int64_t{records} * (slice + 1) / slices);
        for (auto n = static_cast<int32_t>(int64_t{records} * slice / slices); n < end; ++n) {
            NumberPlace& place = places[n];
            place = NumberPlace{kNoPlace, kNoPlace};
            if (!table) continue;
            // The groups are met in no order: the one some records ahead is
            // asked for now, so that its line is there when its turn comes.
            if (n + kPlacesAhead < records) {
                const int32_t ahead = LoadInt32(table + 8 * static_cast<int64_t>(n + kPlacesAhead));
                if (ahead >= 0 && ahead < groups) __builtin_prefetch(&groupPlaces[ahead]);
            }
            const int32_t group = LoadInt32(table + 8 * static_cast<int64_t>(n));
            const int32_t offset = LoadInt32(table + 8 * static_cast<int64_t>(n) + 4);
            if (group < 0 || group >= groups) continue;
            const GroupPlace& at = groupPlaces[group];
            if (at.first == kNoPlace || offset < 0 || static_cast<uint32_t>(offset) >= at.bytes) continue;
            const uint64_t descriptor = static_cast<uint64_t>(at.first) + static_cast<uint32_t>(offset);
            if (descriptor >= kNoPlace) continue;
            place = NumberPlace{static_cast<uint32_t>(descriptor), at.key};
        }
    };
    RunJobs(slices, threads, placeRecords);
    DisposePtr(groupPlaces);
    // The descriptors are read in no order: their pages are brought in here
    // in order, a byte of each, so that fetching ahead never waits on one.
    const IndexBlockCache& descriptors = source->blocks[kDescriptors];
    const int64_t pages = descriptors.buffer ? (descriptors.windowEnd - descriptors.windowStart + 4095) / 4096 : 0;
    auto touchPages = [&](int32_t slice) {
        for (int64_t page = pages * slice / slices; page < pages * (slice + 1) / slices; ++page)
            Touch(descriptors.buffer + 4096 * page);
    };
    RunJobs(slices, threads, touchPages);
    source->numberPlaces = places;
    source->numberPlaceCount = records;
}

// Bytes of the data file brought in ahead of the records read in order.
constexpr int64_t kDataAhead = 1 << 20;

// Reading in order with the places table: the descriptors and keys a few
// numbers ahead are fetched, and the record bytes of those nearer; the
// data file's pages (read in order too) a stretch ahead, a byte of each.
void FetchAheadByPlace(FileDataSource* source, int64_t number) {
    const int32_t count = source->numberPlaceCount;
    if (number + 16 < count) {
        const NumberPlace& place = source->numberPlaces[number + 16];
        if (place.descriptor != kNoPlace) {
            if (const uint8_t* descriptor = BlockBytes(source, kDescriptors, place.descriptor, 1)) {
                __builtin_prefetch(descriptor);
                __builtin_prefetch(descriptor + 64);
            }
            if (const uint8_t* key = BlockBytes(source, kKeyGroups, place.key, 1)) __builtin_prefetch(key);
        }
    }
    if (number + 8 < count) {
        const NumberPlace& place = source->numberPlaces[number + 8];
        const uint8_t* descriptor =
            place.descriptor != kNoPlace ? BlockBytes(source, kDescriptors, place.descriptor, 16) : nullptr;
        const DataFileCache& data = source->data;
        if (descriptor && data.buffer) {
            const int64_t offset = LoadInt32(descriptor + 8);
            const int64_t length = LoadInt32(descriptor + 12);
            if (offset >= data.windowStart && length > 0 && offset + length <= data.windowEnd) {
                const uint8_t* record = data.buffer + (offset - data.windowStart);
                Touch(record);
                for (int64_t at = 64; at < length && at < 256; at += 64) __builtin_prefetch(record + at);
                if (offset + kDataAhead / 2 > source->dataFetchedTo) {
                    int64_t at = std::max(source->dataFetchedTo, offset);
                    const int64_t end = std::min<int64_t>(offset + kDataAhead, data.windowEnd);
                    for (; at < end; at += 4096) Touch(data.buffer + (at - data.windowStart));
                    source->dataFetchedTo = end;
                }
            }
        }
    }
}

// Reading in order leaves every page it passed through resident, of the
// index and of the data file: for a long file, the whole of both, to the
// end of the job. So every so many reads in order they are given back (the
// system keeps them in its file cache, and a page touched again comes back
// from there), all of the index and the data file before the record read.
constexpr int32_t kReadsBetweenReleases = 1024;

void ReleasePassedPages(const FileDataSource* source, const uint8_t* descriptor) {
    if (source->readsInOrder % kReadsBetweenReleases != 0) return;
    ReleaseMappedRange(source->indexMapping, 0, source->indexMapping.size);
    ReleaseMappedRange(source->dataMapping, 0, LoadInt32(descriptor + 8));
}

int16_t RecordBytes(const FileDataSource* source, const uint8_t* descriptor, const uint8_t** record) {
    const int64_t offset = LoadInt32(descriptor + 8);
    const int64_t length = LoadInt32(descriptor + 12);
    const DataFileCache& data = source->data;
    if (!data.buffer || offset < data.windowStart || length < 0 || offset + length > data.windowEnd)
        return kEngineDataCacheRead;
    *record = data.buffer + (offset - data.windowStart);
    return 0;
}

}  // namespace

bool HasIndexSignature(const IndexFileHeader& header) {
    return header.signature[0] == 3 && std::memcmp(header.signature + 1, "r14", 3) == 0;
}

bool SameIndexSettings(const uint8_t* built, const uint8_t* current) {
    using D = RecordDefinition;
    if (ImageKeyFieldNumber(built) != ImageKeyFieldNumber(current)) return false;
    if (built[offsetof(D, useKeyfieldCase)] != current[offsetof(D, useKeyfieldCase)]) return false;
    for (std::size_t offset : {offsetof(D, fileType), offsetof(D, osType), offsetof(D, dataType)})
        if (ImageField<int16_t>(built, offset) != ImageField<int16_t>(current, offset)) return false;
    if (ImageField<int16_t>(current, offsetof(D, fileType)) == 5 &&
        !SamePStrBytes(built + offsetof(D, fDelimiter), current + offsetof(D, fDelimiter)))
        return false;
    const uint8_t qualifierOn = current[offsetof(D, textQualifierOn)];
    if (built[offsetof(D, textQualifierOn)] != qualifierOn) return false;
    if (qualifierOn && !SamePStrBytes(built + offsetof(D, textQualifier), current + offsetof(D, textQualifier)))
        return false;
    return true;
}

int32_t DescriptorLength(const uint8_t* descriptor) { return descriptor ? LoadInt32(descriptor) : 0; }

int32_t CountIndexedRecords(const FileDataSource* source) {
    return source && source->header.block4Offset ? source->blocks[kNumbers].windowEnd / 8 : 0;
}

int16_t OpenIndexFile(MemPoolPage** pool, DataSource* source, const RecordDefinition* /*definition*/,
                      FileDataSource** fileSource, int16_t status) {
    if (status != 0) return status;
    if (!source || !fileSource) return 0;
    *fileSource = source->file;
    if (source->file) return 0;
    int16_t descriptor = -1;
    if (OpenFile(source->indexPath, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return 0;
    auto* opened = static_cast<FileDataSource*>(NewPoolPtr(sizeof(FileDataSource), pool));
    if (!opened) {
        CloseFile(descriptor);
        return kEngineFileSourceMemory;
    }
    std::memset(opened, 0, sizeof *opened);
    opened->indexFile = descriptor;
    int32_t count = kIndexHeaderSize;
    int32_t fileSize = 0;
    if (ReadFile(descriptor, &opened->header, &count, nullptr, 0) != 0 ||
        (count == kIndexHeaderSize && GetFileEOF(descriptor, &fileSize, nullptr, 0) != 0)) {
        FreeFileSource(pool, opened);
        return kEngineIndexHeaderRead;
    }
    if (count < kIndexHeaderSize || !HasIndexSignature(opened->header)) {
        FreeFileSource(pool, opened);
        return 0;
    }
    const IndexFileHeader& h = opened->header;
    MapFileForReading(descriptor, fileSize, &opened->indexMapping);
    status = LoadBlock(pool, opened, kKeyIndex, h.block1Offset, h.block1Size, fileSize, status);
    status = LoadBlock(pool, opened, kKeyGroups, h.block2Offset, h.block2Size, fileSize, status);
    status = LoadBlock(pool, opened, kDescriptors, h.block3Offset, h.block3Size, fileSize, status);
    if (h.block4Size != 0) status = LoadBlock(pool, opened, kNumbers, h.block4Offset, h.block4Size, fileSize, status);
    status = LoadDataCache(pool, opened, status);
    if (status != 0) {
        FreeFileSource(pool, opened);
        return status;
    }
    source->file = opened;
    *fileSource = opened;
    return 0;
}

int16_t CloseFileDataSource(MemPoolPage** pool, DataSource* source, int16_t status) {
    if (status != 0) return status;
    if (!source || !source->file) return 0;
    FreeFileSource(pool, source->file);
    source->file = nullptr;
    return 0;
}

namespace {

// Where the record that comes last in the data file ends: the last entry of
// the record-number table, or without the table the furthest descriptor.
// -1 when the index cannot tell.
int64_t LastRecordEnd(FileDataSource* source) {
    auto end = [](const uint8_t* descriptor) -> int64_t {
        const int32_t offset = LoadInt32(descriptor + 8), length = LoadInt32(descriptor + 12);
        return offset < 0 || length < 0 ? -1 : static_cast<int64_t>(offset) + length;
    };
    if (const int32_t records = CountIndexedRecords(source); records > 0) {
        int32_t number = records - 1;
        const uint8_t* descriptor = nullptr;
        if (FindRecordDescriptor(source, &number, nullptr, nullptr, &descriptor, nullptr, 0) != 0 || !descriptor)
            return -1;
        return end(descriptor);
    }
    int64_t furthest = -1;
    for (int64_t at = 0; at < source->blocks[kDescriptors].windowEnd;) {
        int32_t length = 0;
        const uint8_t* descriptor = DescriptorAt(source, at, &length);
        if (!descriptor) return -1;
        furthest = std::max(furthest, end(descriptor));
        at += length;
    }
    return furthest;
}

// Whether the data cache holds the file the index was built from, as the
// file is now: the same size on disk and in the cache, and the size the
// file had when it was indexed (the end of its last record).
bool HoldsIndexedDataFile(FileDataSource* source) {
    const DataFileCache& data = source->data;
    if (FileUtils::GetFileSize(IDFile(source->header.dataFilePath)) != data.fileSize) return false;
    if (!source->indexedEndKnown) {
        source->indexedEnd = LastRecordEnd(source);
        source->indexedEndKnown = 1;
    }
    const int64_t end = source->indexedEnd;
    return end >= 0 && end == data.fileSize;
}

// Hands out a record found: its descriptor, its bytes and its number.
int16_t FoundRecord(const FileDataSource* source, const uint8_t* found, const uint8_t** descriptor,
                    const uint8_t** record, int32_t* recordNumber) {
    const uint8_t* bytesOfRecord = nullptr;
    if (const int16_t status = RecordBytes(source, found, &bytesOfRecord)) return status;
    *descriptor = found;
    if (record) *record = bytesOfRecord;
    if (recordNumber) *recordNumber = LoadInt32(found + 16);
    return 0;
}

}  // namespace

int16_t IsIndexCurrent(FileDataSource* source, const RecordDefinition* definition, uint8_t* current,
                       int16_t status) {
    if (status != 0) return status;
    if (current) *current = 0;
    if (!source || !definition || !current) return 0;
    if (!source->data.buffer) return 0;
    uint32_t date = 0;
    if (GetFileModDate(source->header.dataFilePath, &date) != 0) return kEngineDataFileDate;
    // Only the very file the index was built from: an older copy put in its
    // place has another date, a rewrite within the same second another size.
    if (date != source->header.dataFileDate) return 0;
    if (source->header.block4Offset == 0 && EnginePrefs().recordNumberTable) return 0;
    if (!SameIndexSettings(source->header.definition, reinterpret_cast<const uint8_t*>(definition))) return 0;
    if (!HoldsIndexedDataFile(source)) return 0;
    std::memcpy(&source->definition, definition, sizeof(RecordDefinition));
    *current = 1;
    return 0;
}

int16_t FindRecordDescriptor(FileDataSource* source, int32_t* recordNumber, uint8_t* key,
                             const SearchCriteria* criteria, const uint8_t** descriptor, const uint8_t** record,
                             int16_t status) {
    if (status != 0) return status;
    if (descriptor) *descriptor = nullptr;
    if (record) *record = nullptr;
    if (!source || !descriptor) return 0;
    // A data file cut short under its mapping is damaged data, not a fault.
    if (!MappedFileIsWhole(source->dataMapping)) return kEngineDataCacheRead;
    const uint8_t caseSensitive = source->header.definition[offsetof(RecordDefinition, useKeyfieldCase)];
    const int64_t number = recordNumber ? *recordNumber : -1;
    const uint8_t* found = nullptr;
    int32_t foundLength = 0;  // checked to fit block 3 by DescriptorAt

    if (number >= 0 && 8 * number + 8 <= source->blocks[kNumbers].windowEnd) {
        // A merge reads each field of a record with a lookup of its own:
        // asking for the last record again keeps a run of reads in order.
        const bool inOrder = number == static_cast<int64_t>(source->lastNumberFound) + 1;
        const bool again = number == source->lastNumberFound;
        source->lastNumberFound = static_cast<int32_t>(number);
        if (!again) source->readsInOrder = inOrder ? source->readsInOrder + 1 : 0;
        if (inOrder && !source->numberPlacesTried && source->readsInOrder >= kReadsBeforePlaces)
            MakeNumberPlaces(source);
        const NumberPlace* place =
            source->numberPlaces && number < source->numberPlaceCount ? &source->numberPlaces[number] : nullptr;
        if (place && place->descriptor != kNoPlace) {
            if (inOrder) FetchAheadByPlace(source, number);
            found = DescriptorAt(source, place->descriptor, &foundLength);
            if (!found) return kEngineDescriptorsRead;
            if (inOrder) ReleasePassedPages(source, found);
            const uint8_t* groupKey = BlockBytes(source, kKeyGroups, place->key, 1);
            if (!groupKey) return kBlockLookup[kNumbers];
            if (key) CopyPStr(key, groupKey);
            return FoundRecord(source, found, descriptor, record, recordNumber);
        }
        if (inOrder) FetchAheadByNumber(source, number);
        const uint8_t* entry = BlockBytes(source, kNumbers, 8 * number, 8);
        int32_t first = 0, bytes = 0;
        const uint8_t* groupKey = nullptr;
        if (!entry || !KeyGroup(source, LoadInt32(entry), &first, &bytes, &groupKey)) return kBlockLookup[kNumbers];
        const int32_t offset = LoadInt32(entry + 4);
        if (offset < 0 || offset >= bytes) return kBlockLookup[kNumbers];
        found = DescriptorAt(source, static_cast<int64_t>(first) + offset, &foundLength);
        if (!found) return kEngineDescriptorsRead;
        if (inOrder) ReleasePassedPages(source, found);
        if (key) CopyPStr(key, groupKey);
    } else {
        if (!key) return 0;
        PStr255 search{};
        if (criteria && criteria->prefixOn) AppendPStr(search, criteria->prefix);
        AppendPStr(search, key);
        if (criteria && criteria->suffixOn) AppendPStr(search, criteria->suffix);
        int64_t low = 0;
        int64_t high = source->blocks[kKeyIndex].windowEnd / 8;
        int64_t match = -1;
        int32_t first = 0, bytes = 0;
        while (low < high) {
            const int64_t middle = low + (high - low) / 2;
            const uint8_t* groupKey = nullptr;
            if (!KeyGroup(source, middle, &first, &bytes, &groupKey)) return kEngineKeyGroupsRead;
            const int c = CompareIndexKeys(search, groupKey, caseSensitive);
            if (c < 0) {
                high = middle;
            } else if (c > 0) {
                low = middle + 1;
            } else {
                match = middle;
                break;
            }
        }
        if (match < 0) return 0;
        for (int64_t offset = 0; offset < bytes;) {
            int32_t length = 0;
            const uint8_t* candidate = DescriptorAt(source, static_cast<int64_t>(first) + offset, &length);
            if (!candidate) return kEngineDescriptorsRead;
            uint8_t accepted = 1;
            if (criteria && EngineCriteriaMatcher) {
                const uint8_t* bytesOfRecord = nullptr;
                status = RecordBytes(source, candidate, &bytesOfRecord);
                status = status ? status
                                : EngineCriteriaMatcher(source, criteria, candidate, bytesOfRecord, &accepted, status);
                if (status != 0) return status;
            }
            if (accepted) {
                found = candidate;
                foundLength = length;
                break;
            }
            offset += length;
        }
        if (!found) return 0;
    }
    return FoundRecord(source, found, descriptor, record, recordNumber);
}

int16_t FindRecordByKey(DataSource* source, const uint8_t* key, const SearchCriteria* criteria,
                        int32_t* recordNumber, uint8_t* found, int16_t status) {
    if (status != 0) return status;
    if (recordNumber) *recordNumber = -1;
    if (found) *found = 0;
    if (!source || !source->file || !key) return 0;
    int32_t number = -1;
    PStr255 search;
    CopyPStr(search, key);
    const uint8_t* descriptor = nullptr;
    status = FindRecordDescriptor(source->file, &number, search, criteria, &descriptor, nullptr, status);
    if (status == 0 && descriptor) {
        if (recordNumber) *recordNumber = number;
        if (found) *found = 1;
    }
    return status;
}

int16_t ReadIndexedRecordLabel(DataSource* source, int32_t position, uint8_t* key, uint8_t* found, int16_t status) {
    if (status != 0) return status;
    if (found) *found = 0;
    if (key) key[0] = 0;
    if (!source || !source->file || !key) return 0;
    const FileDataSource* file = source->file;
    if (position < 0 || 8 * static_cast<int64_t>(position) + 8 > file->blocks[kKeyIndex].windowEnd) return 0;
    int32_t first = 0, bytes = 0;
    const uint8_t* groupKey = nullptr;
    if (!KeyGroup(file, position, &first, &bytes, &groupKey)) return kEngineKeyGroupsRead;
    CopyPStr(key, groupKey);
    if (found) *found = 1;
    return 0;
}
