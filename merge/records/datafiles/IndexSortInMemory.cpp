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

namespace {

// Entries are parsed into chunks of up to 8 MB (a quarter of a small
// budget); a chunk always holds the largest entry.
constexpr int32_t kMaxChunkSize = 8 << 20;
constexpr int32_t kMinChunkSize = 2 * kMaxEntryLength;
// Entry pointers the parser keeps per batch; the walk goes by the entries'
// lengths, so the array only needs to be there.
constexpr int32_t kBatchPointers = 4096;
// Bytes the build holds per entry besides the entry itself: its sort item,
// a key group at most and its record-number table entry.
constexpr int64_t kPerEntry = 24 + 8 + 8;
constexpr int32_t kOutputBuffer = 1 << 20;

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
// keys compare) as two numbers, which order almost every pair alone.
struct SortItem {
    uint64_t high;
    uint64_t low;
    const uint8_t* entry;
};
static_assert(sizeof(SortItem) == 24);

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
        const int c = CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive);
        if (c != 0) return c < 0;
        return EntryRecordNumber(a.entry) < EntryRecordNumber(b.entry);
    }
};

bool SameKey(const SortItem& a, const SortItem& b, uint8_t caseSensitive) {
    return a.high == b.high && a.low == b.low &&
           CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive) == 0;
}

// A key group of the walk: its first sorted item and its descriptor bytes.
struct Group {
    int32_t first;
    int32_t bytes;
};

int32_t DescriptorLengthOf(const uint8_t* entry) { return EntryLength(entry) - 1 - EntryKey(entry)[0]; }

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
    while (status == 0 && room) {
        if (reader->index >= reader->held && !reader->end) {
            status = FillBufferedFile(reader, kEngineDataFileRead, status);
            if (status != 0) break;
        }
        const int32_t before = batch.count;
        status = ReadDataFileRecord(parser, reader, &batch, *utf8, status);
        if (status != 0) break;
        *count += batch.count - before;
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
    CloseBufferedFile(&pool, reader);
    DisposePool(&pool);
    if (status != 0 || !*fits) {
        FreeChunks(*chunks);
        *chunks = nullptr;
    }
    return status;
}

int16_t WriteBlocks(BufferedFile* out, const SortItem* items, int32_t count, const Group* groups, int32_t groupCount,
                    uint8_t* table, int16_t status) {
    // Block 1: where each group lies in block 2.
    int32_t at = 0;
    for (int32_t g = 0; g < groupCount && status == 0; ++g) {
        uint8_t entry[8];
        const int32_t length = 9 + EntryKey(items[groups[g].first].entry)[0];
        StoreInt32(entry, at);
        StoreInt32(entry + 4, length);
        status = WriteBufferedBytes(out, entry, 8, kEngineBlockCopyWrite, status);
        at += length;
    }
    // Block 2: each group's descriptors and key.
    at = 0;
    for (int32_t g = 0; g < groupCount && status == 0; ++g) {
        uint8_t head[8];
        StoreInt32(head, at);
        StoreInt32(head + 4, groups[g].bytes);
        const uint8_t* key = EntryKey(items[groups[g].first].entry);
        status = WriteBufferedBytes(out, head, 8, kEngineBlockCopyWrite, status);
        status = WriteBufferedBytes(out, key, 1 + key[0], kEngineBlockCopyWrite, status);
        at += groups[g].bytes;
    }
    // Block 3: the descriptors, and the record-number table by placement.
    for (int32_t g = 0; g < groupCount && status == 0; ++g) {
        const int32_t end = g + 1 < groupCount ? groups[g + 1].first : count;
        int32_t offset = 0;
        for (int32_t i = groups[g].first; i < end && status == 0; ++i) {
            const uint8_t* entry = items[i].entry;
            const int32_t keyLength = EntryKey(entry)[0];
            const int32_t length = EntryLength(entry) - 1 - keyLength;
            uint8_t head[20];
            std::memcpy(head, entry, 20);
            StoreInt32(head, length);
            status = WriteBufferedBytes(out, head, 20, kEngineBlockCopyWrite, status);
            status = WriteBufferedBytes(out, entry + kEntryKeyAt + keyLength, length - 20, kEngineBlockCopyWrite,
                                        status);
            if (table) {
                const int32_t number = EntryRecordNumber(entry);
                if (number < 0 || number >= count) return kEngineNumberTableAppend;
                StoreInt32(table + 8 * static_cast<int64_t>(number), g);
                StoreInt32(table + 8 * static_cast<int64_t>(number) + 4, offset);
            }
            offset += length;
        }
    }
    return status;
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
    status = ShowProgressMessage(16, 20, status);

    auto* items = static_cast<SortItem*>(NewPtr(sizeof(SortItem) * static_cast<uint32_t>(count)));
    auto* groups = items ? static_cast<Group*>(NewPtr(sizeof(Group) * static_cast<uint32_t>(count))) : nullptr;
    auto* table = groups && numbers ? static_cast<uint8_t*>(NewPtr(8 * static_cast<uint32_t>(count))) : nullptr;
    if (!groups || (numbers && !table)) {
        DisposePtr(table);
        DisposePtr(groups);
        DisposePtr(items);
        FreeChunks(chunks);
        return status;  // memory is short: the external sort does it
    }
    int32_t n = 0;
    for (Chunk* chunk = chunks; chunk; chunk = chunk->next) {
        for (int32_t at = 0; at < chunk->used && n < count; at += EntryLength(chunk->bytes + at)) {
            SortItem& item = items[n++];
            item.entry = chunk->bytes + at;
            PackKey(EntryKey(item.entry), caseSensitive, &item.high, &item.low);
        }
    }
    std::sort(items, items + n, ItemOrder{caseSensitive});
    status = ShowProgressMessage(16, 40, status);

    // The groups and the blocks' sizes.
    int32_t groupCount = 0;
    int64_t size2 = 0, size3 = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (i == 0 || !SameKey(items[i - 1], items[i], caseSensitive)) {
            groups[groupCount++] = Group{i, 0};
            size2 += 9 + EntryKey(items[i].entry)[0];
        }
        const int32_t length = DescriptorLengthOf(items[i].entry);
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
    BufferedFile* out = nullptr;
    if (status == 0) {
        status = OpenBufferedFile(&pool, files->newIndex, 2, 0, kOutputBuffer, 0, &out, status);
        if (status != 0) status = kEngineIndexHeaderWrite;
    }
    status = out ? WriteBufferedBytes(out, EngineWork.indexHeader, kIndexHeaderSize, kEngineIndexHeaderWrite, status)
                 : status;
    if (out) status = WriteBlocks(out, items, n, groups, groupCount, table, status);
    status = ShowProgressMessage(16, 60, status);
    if (out && table) status = WriteBufferedBytes(out, table, static_cast<int32_t>(size4), kEngineNumberTableAppend, status);
    if (out) status = FlushBufferedFile(out, table ? kEngineNumberTableAppend : kEngineBlockCopyWrite, status);
    if (numbers) status = ShowProgressMessage(16, 80, status);
    CloseBufferedFile(&pool, out);
    DisposePool(&pool);
    DisposePtr(table);
    DisposePtr(groups);
    DisposePtr(items);
    FreeChunks(chunks);
    if (status == 0) result->built = 1;
    return status;
}
