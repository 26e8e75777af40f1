// Building an index file in memory: every entry of the data file parsed
// into chunks, sorted through compact keys, then one walk that writes the
// header and the four blocks straight into the new index file. The result
// is the same file as the external sort's; only the way there is shorter.
#include <algorithm>
#include <cstring>

#include "core/AlertSeam.h"
#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexBuildSteps.h"
#include "records/datafiles/IndexFile.h"
#include "records/datafiles/MappedFile.h"

namespace {

constexpr int16_t kProgressMessage = 16;
// Entries are parsed into chunks of up to 8 MB (a quarter of a small
// budget); a chunk always holds the largest entry.
constexpr int32_t kMaxChunkSize = 8 << 20;
constexpr int32_t kMinChunkSize = 2 * kMaxEntryLength;
// Entry pointers the parser keeps per batch; the walk goes by the entries'
// lengths, so the array only needs to be there.
constexpr int32_t kBatchPointers = 4096;
// Bytes the build holds per entry besides the entry itself: its sort item,
// the sort's second copy of it, a key group at most and its record-number
// table entry.
constexpr int64_t kPerEntry = 32 + 32 + 8 + 8;
constexpr int32_t kOutputBuffer = 1 << 20;
// The parsed part of a mapped data file is given back in steps of this size.
constexpr int32_t kReleaseStep = 16 << 20;

struct Chunk {
    Chunk* next;
    int32_t used;
    uint8_t bytes[1];  // the chunk size of them
};

Chunk* NewChunk(int32_t size) {
    auto* chunk = static_cast<Chunk*>(NewPtr(offsetof(Chunk, bytes) + size));
    if (chunk) {
        chunk->next = nullptr;
        chunk->used = 0;
    }
    return chunk;
}

void FreeChunks(Chunk* chunk) {
    while (chunk) {
        Chunk* next = chunk->next;
        DisposePtr(chunk);
        chunk = next;
    }
}

// One entry to sort: its key's first 16 bytes (up to a NUL, folded as the
// keys compare) as two numbers, which order almost every pair alone, and
// what the walk needs of the entry, so that only copying its descriptor
// goes to the entry itself.
struct SortItem {
    uint64_t high;
    uint64_t low;
    const uint8_t* entry;
    int32_t number;            // record number
    uint16_t descriptorLength; // at most 28 + 4 x 1,500
    uint8_t keyLength;
    uint8_t unused;
};
static_assert(sizeof(SortItem) == 32);
static_assert(kMaxEntryLength < 65536);

void PackKey(const uint8_t* key, uint8_t caseSensitive, uint64_t* high, uint64_t* low) {
    uint8_t folded[16] = {};
    const int32_t length = key[0] < 16 ? key[0] : 16;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t b = key[1 + i];
        if (b == 0) break;
        if (!caseSensitive && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        folded[i] = b;
    }
    uint64_t h = 0, l = 0;
    for (int i = 0; i < 8; ++i) h = h << 8 | folded[i];
    for (int i = 8; i < 16; ++i) l = l << 8 | folded[i];
    *high = h;
    *low = l;
}

// Equal keys keep file order, that is record-number order.
struct ItemOrder {
    uint8_t caseSensitive;
    bool operator()(const SortItem& a, const SortItem& b) const {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        if (a.keyLength > 16 || b.keyLength > 16) {
            const int c = CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive);
            if (c != 0) return c < 0;
        }
        return a.number < b.number;
    }
};

// Keys of up to 16 bytes are equal exactly when their packed forms are.
bool SameKey(const SortItem& a, const SortItem& b, uint8_t caseSensitive) {
    if (a.high != b.high || a.low != b.low) return false;
    if (a.keyLength <= 16 && b.keyLength <= 16) return true;
    return CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive) == 0;
}

// Sorts the items as ItemOrder orders them. They come in record-number
// order, so a stable sort by the packed keys (least significant byte first,
// skipping the bytes that are the same in every key) leaves equal packed
// keys in number order; only a run of equal packed keys with a key past 16
// bytes then needs the whole keys compared, again stably. Returns the array
// that holds the result: `items` or `scratch`.
SortItem* RadixSortItems(SortItem* items, SortItem* scratch, int32_t n, uint8_t caseSensitive) {
    if (n < 2) return items;
    auto digit = [](const SortItem& item, int d) -> uint8_t {
        return static_cast<uint8_t>((d < 8 ? item.low >> (8 * d) : item.high >> (8 * (d - 8))) & 0xFF);
    };
    uint32_t counts[16][256] = {};
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t low = items[i].low, high = items[i].high;
        for (int d = 0; d < 8; ++d) {
            ++counts[d][(low >> (8 * d)) & 0xFF];
            ++counts[8 + d][(high >> (8 * d)) & 0xFF];
        }
    }
    SortItem* from = items;
    SortItem* to = scratch;
    for (int d = 0; d < 16; ++d) {
        uint32_t* count = counts[d];
        if (count[digit(from[0], d)] == static_cast<uint32_t>(n)) continue;  // the same in every key
        uint32_t at = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t c = count[b];
            count[b] = at;
            at += c;
        }
        for (int32_t i = 0; i < n; ++i) to[count[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    for (int32_t i = 0; i < n;) {
        int32_t end = i + 1;
        bool longKey = from[i].keyLength > 16;
        while (end < n && from[end].high == from[i].high && from[end].low == from[i].low) {
            longKey = longKey || from[end].keyLength > 16;
            ++end;
        }
        if (longKey)
            std::stable_sort(from + i, from + end, [caseSensitive](const SortItem& a, const SortItem& b) {
                return CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive) < 0;
            });
        i = end;
    }
    return from;
}

// A key group of the walk: its first sorted item and its descriptor bytes.
struct Group {
    int32_t first;
    int32_t bytes;
};

// Parses the whole file into chunks. *fits is 0 when the entries outgrow
// the budget or memory runs short.
int16_t ParseIntoChunks(const RecordDefinition* definition, const char* dataFilePath, int64_t budget,
                        Chunk** chunks, int32_t* count, int16_t* utf8, int32_t* unclosed, uint8_t* fits,
                        int16_t status) {
    *fits = 0;
    MemPoolPage* pool = nullptr;
    BufferedFile* reader = nullptr;
    const IndexBuildBuffers sizes = UsableBufferSizes();
    status = OpenBufferedFile(&pool, dataFilePath, 1, 0, sizes.dataReader, 0, &reader, status);
    auto* parser = status == 0 ? static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), &pool)) : nullptr;
    auto* pointers = parser ? static_cast<uint8_t**>(NewPoolPtr(sizeof(uint8_t*) * kBatchPointers, &pool)) : nullptr;
    if (status == 0 && !pointers) status = kEngineWorkFileMemory;
    status = SetUpDataFileParser(definition, dataFilePath, parser, utf8, status);
    const auto chunkSize = static_cast<int32_t>(std::clamp<int64_t>(budget / 4, kMinChunkSize, kMaxChunkSize));
    Chunk* last = status == 0 ? NewChunk(chunkSize) : nullptr;
    *chunks = last;
    int64_t held = last ? chunkSize : 0;
    bool room = last != nullptr;
    RecordBatch batch{};
    if (last) batch = RecordBatch{last->bytes, chunkSize, 0, pointers, kBatchPointers, 0, 0, 0};
    *count = 0;
    // The data file mapped whole reads as one buffer that holds all of it.
    MappedFile mapped{nullptr, 0};
    BufferedFile whole{};
    int32_t fileSize = 0;
    if (status == 0 && GetFileEOF(reader->descriptor, &fileSize, nullptr, 0) == 0 &&
        MapFileForReading(reader->descriptor, fileSize, &mapped, true)) {
        whole = BufferedFile{-1, 0, const_cast<uint8_t*>(mapped.bytes), fileSize, fileSize, 0, 1, nullptr};
    }
    BufferedFile* const opened = reader;
    int32_t released = 0;  // the mapping's pages before this were given back
    if (mapped.bytes) reader = &whole;
    while (status == 0 && room) {
        if (reader->index >= reader->held && !reader->end) {
            status = FillBufferedFile(reader, kEngineDataFileRead, status);
            if (status != 0) break;
        }
        const int32_t before = batch.count;
        status = ReadDataFileRecord(parser, reader, &batch, *utf8, status);
        if (status != 0) break;
        *count += batch.count - before;
        if (mapped.bytes && reader->index - released >= kReleaseStep) {
            released = reader->index / kReleaseStep * kReleaseStep;
            ReleaseMappedPages(mapped, released);
        }
        if (batch.full) {
            last->used = batch.used;
            if (batch.used + kMaxEntryLength > chunkSize) {
                // The chunk is full: the next one, while the budget allows.
                held += chunkSize;
                Chunk* next = held + kPerEntry * (*count + kBatchPointers) <= budget ? NewChunk(chunkSize) : nullptr;
                if (!next) {
                    room = false;
                    break;
                }
                last->next = next;
                last = next;
                batch.buffer = next->bytes;
                batch.used = 0;
            } else if (held + kPerEntry * (*count + kBatchPointers) > budget) {
                room = false;
                break;
            }
            batch.count = 0;
            batch.full = 0;
            continue;
        }
        if (batch.end && !parser->recordWaiting) {
            last->used = batch.used;
            *fits = held + kPerEntry * static_cast<int64_t>(*count) <= budget;
            if (*fits) *unclosed = UnclosedQualifierRecord(*parser);
            break;
        }
    }
    CloseBufferedFile(&pool, opened);
    UnmapFile(&mapped);
    DisposePool(&pool);
    if (status != 0 || !*fits) {
        FreeChunks(*chunks);
        *chunks = nullptr;
    }
    return status;
}

// How far ahead the walk asks for the entries it will copy.
constexpr int32_t kPrefetchDistance = 16;

// Room for `count` bytes in a block writer: at once while its buffer has
// it, else through the writer (which writes the buffer out first).
inline uint8_t* Reserve(BufferedFile* writer, int32_t count, int16_t* status) {
    if (*status == 0 && count >= 0 && writer->capacity - writer->held >= count) {
        uint8_t* at = writer->buffer + writer->held;
        writer->held += count;
        return at;
    }
    return ReserveBufferedBytes(writer, count, kEngineBlockCopyWrite, status);
}

// Blocks 1 to 3 in one walk over the groups, each block through its own
// writer placed at the block's offset; the record-number table is filled
// by placement on the way.
int16_t WriteBlocks(BufferedFile* keyIndex, BufferedFile* keyGroups, BufferedFile* descriptors,
                    const SortItem* items, int32_t count, const Group* groups, int32_t groupCount, uint8_t* table,
                    int16_t status) {
    int32_t groupAt = 0;       // offset of the next key group in block 2
    int32_t descriptorAt = 0;  // offset of the next descriptor in block 3
    for (int32_t g = 0; g < groupCount && status == 0; ++g) {
        const SortItem& first = items[groups[g].first];
        const int32_t end = g + 1 < groupCount ? groups[g + 1].first : count;
        uint8_t* index = Reserve(keyIndex, 8, &status);
        if (!index) break;
        StoreInt32(index, groupAt);
        StoreInt32(index + 4, 9 + first.keyLength);
        uint8_t* group = Reserve(keyGroups, 9 + first.keyLength, &status);
        if (!group) break;
        StoreInt32(group, descriptorAt);
        StoreInt32(group + 4, groups[g].bytes);
        std::memcpy(group + 8, EntryKey(first.entry), 1 + first.keyLength);
        groupAt += 9 + first.keyLength;
        int32_t offset = 0;
        for (int32_t i = groups[g].first; i < end && status == 0; ++i) {
            if (i + kPrefetchDistance < count) {
                const uint8_t* ahead = items[i + kPrefetchDistance].entry;
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
                if (table) __builtin_prefetch(table + 8 * static_cast<int64_t>(items[i + kPrefetchDistance].number), 1);
            }
            const SortItem& item = items[i];
            const uint8_t* entry = item.entry;
            const int32_t length = item.descriptorLength;
            uint8_t* to = Reserve(descriptors, length, &status);
            if (!to) break;
            std::memcpy(to, entry, 20);
            StoreInt32(to, length);
            std::memcpy(to + 20, entry + kEntryKeyAt + item.keyLength, length - 20);
            if (table) {
                if (item.number < 0 || item.number >= count) return kEngineNumberTableAppend;
                StoreInt32(table + 8 * static_cast<int64_t>(item.number), g);
                StoreInt32(table + 8 * static_cast<int64_t>(item.number) + 4, offset);
            }
            offset += length;
        }
        descriptorAt += groups[g].bytes;
    }
    return status;
}

// A writer of the new index file from `offset` on.
int16_t OpenBlockWriter(MemPoolPage** pool, const char* path, int32_t offset, int32_t capacity,
                        BufferedFile** writer, int16_t status) {
    status = OpenBufferedFile(pool, path, 2, 0, capacity, 0, writer, status);
    if (status != 0) return kEngineIndexHeaderWrite;
    if (SetFilePos((*writer)->descriptor, 1, offset, nullptr, 0) != 0) return kEngineIndexHeaderWrite;
    (*writer)->filePosition = offset;
    return 0;
}

}  // namespace

int16_t BuildIndexInMemory(const RecordDefinition* definition, const char* dataFilePath,
                           const IndexWorkFiles* files, uint8_t numbers, int64_t budget, InMemoryBuild* result,
                           int16_t status) {
    if (status != 0) return status;
    if (!result) return 0;
    *result = InMemoryBuild{0, -1};
    if (!definition || !dataFilePath || !files || !files->newIndex || budget <= 0) return 0;
    budget = std::min<int64_t>(budget, int64_t{1} << 31);
    const uint8_t caseSensitive = definition->useKeyfieldCase;

    Chunk* chunks = nullptr;
    int32_t count = 0;
    int16_t utf8 = 0;
    uint8_t fits = 0;
    status = ParseIntoChunks(definition, dataFilePath, budget, &chunks, &count, &utf8, &result->unclosedQualifier,
                             &fits, status);
    if (status != 0 || !fits) return status;
    status = ShowProgressMessage(kProgressMessage, 20, status);

    auto* items = static_cast<SortItem*>(NewPtr(sizeof(SortItem) * static_cast<uint32_t>(count)));
    auto* groups = items ? static_cast<Group*>(NewPtr(sizeof(Group) * static_cast<uint32_t>(count))) : nullptr;
    auto* table = groups && numbers ? static_cast<uint8_t*>(NewPtr(8 * static_cast<uint32_t>(count))) : nullptr;
    if (!groups || (numbers && !table)) {
        DisposePtr(table);
        DisposePtr(groups);
        DisposePtr(items);
        FreeChunks(chunks);
        result->unclosedQualifier = -1;
        return status;  // memory is short: the external sort does it
    }
    int32_t n = 0;
    for (Chunk* chunk = chunks; chunk; chunk = chunk->next) {
        for (int32_t at = 0; at < chunk->used && n < count; at += EntryLength(chunk->bytes + at)) {
            SortItem& item = items[n++];
            item.entry = chunk->bytes + at;
            const uint8_t* key = EntryKey(item.entry);
            PackKey(key, caseSensitive, &item.high, &item.low);
            item.number = EntryRecordNumber(item.entry);
            item.keyLength = key[0];
            item.descriptorLength = static_cast<uint16_t>(EntryLength(item.entry) - 1 - key[0]);
            item.unused = 0;
        }
    }
    if (auto* scratch = static_cast<SortItem*>(NewPtr(sizeof(SortItem) * static_cast<uint32_t>(count)))) {
        if (RadixSortItems(items, scratch, n, caseSensitive) == scratch) std::swap(items, scratch);
        DisposePtr(scratch);
    } else {
        std::sort(items, items + n, ItemOrder{caseSensitive});
    }
    status = ShowProgressMessage(kProgressMessage, 40, status);

    // The groups and the blocks' sizes.
    int32_t groupCount = 0;
    int64_t size2 = 0, size3 = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (i == 0 || !SameKey(items[i - 1], items[i], caseSensitive)) {
            groups[groupCount++] = Group{i, 0};
            size2 += 9 + items[i].keyLength;
        }
        const int32_t length = items[i].descriptorLength;
        groups[groupCount - 1].bytes += length;
        size3 += length;
    }
    const int64_t size1 = 8 * static_cast<int64_t>(groupCount);
    const int64_t size4 = numbers ? 8 * static_cast<int64_t>(n) : 0;
    if (status == 0 && kIndexHeaderSize + size1 + size2 + size3 + size4 > INT32_MAX) status = kEngineDescriptorsRead;

    status = FillIndexHeader(definition, dataFilePath, utf8, status);
    auto* header = reinterpret_cast<IndexFileHeader*>(EngineWork.indexHeader);
    if (status == 0) {
        header->block1Offset = kIndexHeaderSize;
        header->block1Size = static_cast<int32_t>(size1);
        header->block2Offset = header->block1Offset + header->block1Size;
        header->block2Size = static_cast<int32_t>(size2);
        header->block3Offset = header->block2Offset + header->block2Size;
        header->block3Size = static_cast<int32_t>(size3);
        if (numbers) {
            header->block4Offset = header->block3Offset + header->block3Size;
            header->block4Size = static_cast<int32_t>(size4);
        }
    }
    MemPoolPage* pool = nullptr;
    BufferedFile* keyIndex = nullptr;  // the header, then block 1
    BufferedFile* keyGroups = nullptr;
    BufferedFile* descriptors = nullptr;  // block 3, then block 4
    if (status == 0) {
        status = OpenBlockWriter(&pool, files->newIndex, 0, kOutputBuffer / 4, &keyIndex, status);
        status = OpenBlockWriter(&pool, files->newIndex, header->block2Offset, kOutputBuffer / 4, &keyGroups, status);
        status = OpenBlockWriter(&pool, files->newIndex, header->block3Offset, kOutputBuffer, &descriptors, status);
    }
    if (keyIndex)
        status = WriteBufferedBytes(keyIndex, EngineWork.indexHeader, kIndexHeaderSize, kEngineIndexHeaderWrite,
                                    status);
    if (descriptors)
        status = WriteBlocks(keyIndex, keyGroups, descriptors, items, n, groups, groupCount, table, status);
    if (keyIndex) status = FlushBufferedFile(keyIndex, kEngineBlockCopyWrite, status);
    if (keyGroups) status = FlushBufferedFile(keyGroups, kEngineBlockCopyWrite, status);
    status = ShowProgressMessage(kProgressMessage, 60, status);
    if (descriptors && table)
        status = WriteBufferedBytes(descriptors, table, static_cast<int32_t>(size4), kEngineNumberTableAppend, status);
    if (descriptors)
        status = FlushBufferedFile(descriptors, table ? kEngineNumberTableAppend : kEngineBlockCopyWrite, status);
    if (numbers) status = ShowProgressMessage(kProgressMessage, 80, status);
    for (BufferedFile* writer : {keyIndex, keyGroups, descriptors}) CloseBufferedFile(&pool, writer);
    DisposePool(&pool);
    DisposePtr(table);
    DisposePtr(groups);
    DisposePtr(items);
    FreeChunks(chunks);
    if (status == 0) result->built = 1;
    return status;
}
