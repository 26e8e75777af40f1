// Building an index file in memory: every entry of the data file parsed
// into chunks, sorted through compact keys, then one walk that writes the
// header and the four blocks straight into the new index file. The result
// is the same file as the external sort's; only the way there is shorter.
// With a large file the parse, the making of the sort items, the sort's
// buckets and the writing of the blocks are shared out to a few threads,
// each its own slice; they touch nothing the others touch and use no host
// service but the file calls, and the calling thread waits for them.
#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "core/AlertSeam.h"
#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/EntryChunks.h"
#include "records/datafiles/IndexBuildSteps.h"
#include "records/datafiles/IndexFile.h"
#include "records/datafiles/MappedFile.h"
#include "records/datafiles/WorkThreads.h"

namespace {

constexpr int32_t kOutputBuffer = 1 << 20;

// One entry to sort: its key's first 16 bytes (up to a NUL, folded as the
// keys compare) as two numbers, which order almost every pair alone, and
// what the walk needs of the entry, so that only copying its descriptor
// goes to the entry itself.
// The most buckets of one pass of the sort.
constexpr uint32_t kMaxRadix = 2048;

struct RadixSortItem {
    uint64_t high;
    uint64_t low;
    const uint8_t* entry;
    int32_t number;            // record number
    uint16_t descriptorLength; // at most 28 + 4 x 1,500
    uint8_t keyLength;
    uint8_t unused;
};
static_assert(sizeof(RadixSortItem) == 32);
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
    bool operator()(const RadixSortItem& a, const RadixSortItem& b) const {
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
bool SameKey(const RadixSortItem& a, const RadixSortItem& b, uint8_t caseSensitive) {
    if (a.high != b.high || a.low != b.low) return false;
    if (a.keyLength <= 16 && b.keyLength <= 16) return true;
    return CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive) == 0;
}

// Sorts the items as ItemOrder orders them. They come in record-number
// order, so a stable sort by the packed keys (least significant bytes
// first, skipping the bytes that are the same in every key) leaves equal packed
// keys in number order; only a run of equal packed keys with a key past 16
// bytes then needs the whole keys compared, again stably. Returns the array
// that holds the result: `items` or `scratch`.
RadixSortItem* RadixSortItems(RadixSortItem* items, RadixSortItem* scratch, int32_t n, uint8_t caseSensitive) {
    if (n < 2) return items;
    auto byteAt = [](const RadixSortItem& item, int d) -> uint32_t {
        return static_cast<uint32_t>((d < 8 ? item.low >> (8 * d) : item.high >> (8 * (d - 8))) & 0xFF);
    };
    uint32_t counts[16][256] = {};
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t low = items[i].low, high = items[i].high;
        for (int d = 0; d < 8; ++d) {
            ++counts[d][(low >> (8 * d)) & 0xFF];
            ++counts[8 + d][(high >> (8 * d)) & 0xFF];
        }
    }
    // The values a byte takes are ranked; neighbouring bytes that take few
    // values (digits, letters) are sorted together in one pass, their
    // ranks combined, and a byte that is the same in every key is skipped.
    uint16_t rank[16][256];
    uint32_t distinct[16];
    for (int d = 0; d < 16; ++d) {
        uint32_t r = 0;
        for (int b = 0; b < 256; ++b) {
            rank[d][b] = static_cast<uint16_t>(r);
            r += counts[d][b] != 0;
        }
        distinct[d] = r;
    }
    struct Digit {
        int positions;
        int position[16];
        uint32_t multiplier[16];
        uint32_t radix;
    };
    Digit digits[16];
    int digitCount = 0;
    for (int d = 0; d < 16; ++d) {
        if (distinct[d] <= 1) continue;
        Digit* digit = digitCount > 0 ? &digits[digitCount - 1] : nullptr;
        if (!digit || digit->radix * distinct[d] > kMaxRadix) {
            digit = &digits[digitCount++];
            digit->positions = 0;
            digit->radix = 1;
        }
        digit->position[digit->positions] = d;
        digit->multiplier[digit->positions++] = digit->radix;
        digit->radix *= distinct[d];
    }
    RadixSortItem* from = items;
    RadixSortItem* to = scratch;
    uint32_t at[kMaxRadix];
    for (int k = 0; k < digitCount; ++k) {
        const Digit& digit = digits[k];
        auto value = [&digit, &byteAt, &rank](const RadixSortItem& item) {
            uint32_t v = 0;
            for (int p = 0; p < digit.positions; ++p)
                v += rank[digit.position[p]][byteAt(item, digit.position[p])] * digit.multiplier[p];
            return v;
        };
        std::memset(at, 0, sizeof(uint32_t) * digit.radix);
        for (int32_t i = 0; i < n; ++i) ++at[value(from[i])];
        uint32_t sum = 0;
        for (uint32_t b = 0; b < digit.radix; ++b) {
            const uint32_t c = at[b];
            at[b] = sum;
            sum += c;
        }
        for (int32_t i = 0; i < n; ++i) to[at[value(from[i])]++] = from[i];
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
            std::stable_sort(from + i, from + end, [caseSensitive](const RadixSortItem& a, const RadixSortItem& b) {
                return CompareIndexKeys(EntryKey(a.entry), EntryKey(b.entry), caseSensitive) < 0;
            });
        i = end;
    }
    return from;
}

// Writes a byte of each page of a block that is new, so that the system
// gives it its pages here.
void TouchPages(void* block, int64_t bytes) {
    auto* at = static_cast<volatile uint8_t*>(block);
    for (int64_t i = 0; i < bytes; i += 4096) at[i] = 0;
}

// The items of one part's entries, `count` of them, whose record numbers
// become the part's own plus `base` (written into the entries too).
void FillSortItems(EntryChunk* chunks, RadixSortItem* items, int32_t count, int32_t base, uint8_t caseSensitive) {
    int32_t n = 0;
    for (EntryChunk* chunk = chunks; chunk; chunk = chunk->next) {
        for (int32_t at = 0; at < chunk->used && n < count; at += EntryLength(chunk->bytes + at)) {
            RadixSortItem& item = items[n++];
            item.entry = chunk->bytes + at;
            const uint8_t* key = EntryKey(item.entry);
            PackKey(key, caseSensitive, &item.high, &item.low);
            item.number = EntryRecordNumber(item.entry);
            if (base != 0) {
                item.number += base;
                StoreInt32(chunk->bytes + at + 16, item.number);
            }
            item.keyLength = key[0];
            item.descriptorLength = static_cast<uint16_t>(EntryLength(item.entry) - 1 - key[0]);
            item.unused = 0;
        }
    }
}

// Buckets of the first pass of SortItems, and the size of a bucket sorted
// by comparing rather than by the radix sort.
constexpr uint32_t kMaxBuckets = 1 << 14;
constexpr int32_t kCompareSortSize = 1 << 14;
constexpr int32_t kCompareBucketSize = 48;
constexpr int32_t kMaxSlices = 2 * kMaxWorkThreads;
constexpr int32_t kMaxBucketRanges = 64;

// Sorts the items as ItemOrder orders them: a first pass (stable) puts
// them into buckets by the first bytes in which the keys differ, then each
// bucket is sorted on its own, within the cache, by several threads when
// `threads`. Returns the array that holds the result.
RadixSortItem* SortItems(RadixSortItem* items, RadixSortItem* scratch, int32_t n, uint8_t caseSensitive, int32_t threads) {
    if (n < kCompareSortSize) {
        std::sort(items, items + n, ItemOrder{caseSensitive});
        return items;
    }
    // The items in slices of about equal size, a slice a thread.
    const int32_t slices = threads > 1 ? std::min(2 * threads, kMaxSlices) : 1;
    int32_t sliceAt[kMaxSlices + 1];
    for (int32_t k = 0; k <= slices; ++k) sliceAt[k] = static_cast<int32_t>(static_cast<int64_t>(n) * k / slices);

    // The values each byte of the packed keys takes.
    uint8_t seen[kMaxSlices][16][256];
    auto see = [&](int32_t k) {
        std::memset(seen[k], 0, sizeof seen[k]);
        for (int32_t i = sliceAt[k]; i < sliceAt[k + 1]; ++i) {
            const uint64_t low = items[i].low, high = items[i].high;
            for (int d = 0; d < 8; ++d) {
                seen[k][d][(low >> (8 * d)) & 0xFF] = 1;
                seen[k][8 + d][(high >> (8 * d)) & 0xFF] = 1;
            }
        }
    };
    RunJobs(slices, threads, see);
    // From the most significant byte on, with the values each takes ranked,
    // the bytes make an item's bucket while the buckets stay few; a byte
    // that is the same in every key counts for nothing.
    constexpr int kMostPositions = 8;
    int positions[kMostPositions];
    uint16_t rank[kMostPositions][256];
    uint32_t distinct[kMostPositions];
    int count = 0;
    uint32_t buckets = 1;
    for (int d = 15; d >= 0 && count < kMostPositions; --d) {
        uint32_t r = 0;
        for (int b = 0; b < 256; ++b) {
            rank[count][b] = static_cast<uint16_t>(r);
            bool any = false;
            for (int32_t k = 0; k < slices; ++k) any = any || seen[k][d][b];
            r += any;
        }
        if (r <= 1) continue;
        if (buckets * r > kMaxBuckets) break;
        distinct[count] = r;
        positions[count++] = d;
        buckets *= r;
    }
    if (count == 0) return RadixSortItems(items, scratch, n, caseSensitive);
    uint32_t multiplier[kMostPositions];
    multiplier[count - 1] = 1;
    for (int k = count - 2; k >= 0; --k) multiplier[k] = multiplier[k + 1] * distinct[k + 1];
    auto bucketOf = [&](const RadixSortItem& item) {
        uint32_t v = 0;
        for (int k = 0; k < count; ++k) {
            const int d = positions[k];
            const uint64_t word = d < 8 ? item.low >> (8 * d) : item.high >> (8 * (d - 8));
            const uint32_t byte = static_cast<uint32_t>(word & 0xFF);
            v += rank[k][byte] * multiplier[k];
        }
        return v;
    };
    // Each slice counts its items per bucket and moves them to its own
    // place in each bucket, after the slices before it: a stable pass.
    std::vector<uint32_t> places(static_cast<size_t>(slices) * buckets, 0);
    auto countSlice = [&](int32_t k) {
        uint32_t* place = places.data() + static_cast<size_t>(k) * buckets;
        for (int32_t i = sliceAt[k]; i < sliceAt[k + 1]; ++i) ++place[bucketOf(items[i])];
    };
    RunJobs(slices, threads, countSlice);
    std::vector<uint32_t> starts(buckets + 1, 0);
    uint32_t sum = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        starts[b] = sum;
        for (int32_t k = 0; k < slices; ++k) {
            uint32_t& place = places[static_cast<size_t>(k) * buckets + b];
            const uint32_t c = place;
            place = sum;
            sum += c;
        }
    }
    starts[buckets] = sum;
    auto moveSlice = [&](int32_t k) {
        uint32_t* place = places.data() + static_cast<size_t>(k) * buckets;
        for (int32_t i = sliceAt[k]; i < sliceAt[k + 1]; ++i) scratch[place[bucketOf(items[i])]++] = items[i];
    };
    RunJobs(slices, threads, moveSlice);
    // Each bucket sorted on its own, the buckets cut into ranges of about
    // equal items, a range a thread.
    const int32_t bucketRanges = threads > 1 ? std::min(8 * threads, kMaxBucketRanges) : 1;
    uint32_t cut[kMaxBucketRanges + 1] = {0};
    for (int32_t r = 1, b = 0; r < bucketRanges; ++r) {
        const uint64_t target = static_cast<uint64_t>(n) * r / bucketRanges;
        while (b < static_cast<int32_t>(buckets) && starts[b] < target) ++b;
        cut[r] = static_cast<uint32_t>(b);
    }
    cut[bucketRanges] = buckets;
    auto sortRange = [&](int32_t r) {
        for (uint32_t b = cut[r]; b < cut[r + 1]; ++b) {
            const int32_t first = static_cast<int32_t>(starts[b]);
            const int32_t size = static_cast<int32_t>(starts[b + 1] - starts[b]);
            if (size < 2) continue;
            if (size <= kCompareBucketSize) {
                std::sort(scratch + first, scratch + first + size, ItemOrder{caseSensitive});
            } else if (RadixSortItems(scratch + first, items + first, size, caseSensitive) == items + first) {
                std::memcpy(scratch + first, items + first, sizeof(RadixSortItem) * static_cast<size_t>(size));
            }
        }
    };
    RunJobs(bucketRanges, threads, sortRange);
    return scratch;
}

// A key group of the walk: its first sorted item and its descriptor bytes.
struct Group {
    int32_t first;
    int32_t bytes;
};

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
// A range of the groups, and where its bytes go in blocks 2 and 3.
struct GroupRange {
    int32_t first;
    int32_t end;
    int32_t groupAt;       // offset of its first key group in block 2
    int32_t descriptorAt;  // offset of its first descriptor in block 3
};

int16_t WriteBlocks(BufferedFile* keyIndex, BufferedFile* keyGroups, BufferedFile* descriptors,
                    const RadixSortItem* items, int32_t count, const Group* groups, int32_t groupCount,
                    const GroupRange& range, uint8_t* table, int16_t status) {
    int32_t groupAt = range.groupAt;
    int32_t descriptorAt = range.descriptorAt;
    for (int32_t g = range.first; g < range.end && status == 0; ++g) {
        const RadixSortItem& first = items[groups[g].first];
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
            const RadixSortItem& item = items[i];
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

constexpr int32_t kMaxWriteRanges = 2 * kMaxWorkThreads;

// Cuts the groups into up to `count` ranges of about the same descriptor
// bytes, with the offsets where each range's bytes go. The ranges made.
int32_t SplitGroups(const RadixSortItem* items, const Group* groups, int32_t groupCount, int64_t size3, int32_t count,
                    GroupRange* ranges) {
    int32_t made = 0;
    int64_t groupAt = 0, descriptorAt = 0;
    ranges[0] = GroupRange{0, groupCount, 0, 0};
    for (int32_t g = 0; g < groupCount; ++g) {
        if (made + 1 < count && descriptorAt >= size3 * (made + 1) / count && g > ranges[made].first) {
            ranges[made].end = g;
            ++made;
            ranges[made] = GroupRange{g, groupCount, static_cast<int32_t>(groupAt), static_cast<int32_t>(descriptorAt)};
        }
        groupAt += 9 + items[groups[g].first].keyLength;
        descriptorAt += groups[g].bytes;
    }
    return made + 1;
}

// A writer of the new index file from `offset` on.
int16_t OpenBlockWriter(MemPoolPage** pool, const char* path, int32_t offset, int32_t capacity,
                        BufferedFile** writer, int16_t status) {
    status = OpenBufferedFile(pool, path, 2, 0, capacity, 0, writer, status);
    if (status != 0) return kEngineIndexHeaderWrite;
    if (SetFilePos((*writer)->descriptor, 1, offset, nullptr, 0) != 0) return kEngineIndexHeaderWrite;
    (*writer)->filePosition = offset;
    (*writer)->wholeWrites = 1;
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

    const IndexBuildBuffers sizes = UsableBufferSizes();
    const int32_t threads = sizes.threads > 0 ? sizes.threads : DefaultWorkThreads();
    ParsedEntries parsed{};
    status = ParseIntoChunks(definition, dataFilePath, budget, threads, sizes.threadBytes, &parsed, status);
    result->unclosedQualifier = parsed.unclosedQualifier;
    if (status != 0 || !parsed.fits) return status;
    status = ShowProgressMessage(kIndexBuildProgressMessage, 20, status);
    const int32_t count = parsed.count;
    const int16_t utf8 = parsed.utf8;

    auto* items = static_cast<RadixSortItem*>(NewPtr(sizeof(RadixSortItem) * static_cast<uint32_t>(count)));
    auto* groups = items ? static_cast<Group*>(NewPtr(sizeof(Group) * static_cast<uint32_t>(count))) : nullptr;
    auto* table = groups && numbers ? static_cast<uint8_t*>(NewPtr(8 * static_cast<uint32_t>(count))) : nullptr;
    if (!groups || (numbers && !table)) {
        DisposePtr(table);
        DisposePtr(groups);
        DisposePtr(items);
        FreeParsedEntries(&parsed);
        result->unclosedQualifier = -1;
        return status;  // memory is short: the external sort does it
    }
    // Each part numbered its records from 0: the entries get their numbers
    // in the whole file as their items are made, a part per thread.
    int32_t firstItem[kMaxEntryParts + 1] = {0};
    for (int32_t part = 0; part < parsed.parts; ++part) firstItem[part + 1] = firstItem[part] + parsed.counts[part];
    const int32_t n = firstItem[parsed.parts];
    // The sort's second array is taken now so that its pages, with those of
    // the groups and the table, are first touched on the same threads,
    // each its share, rather than one by one in the sort and the walk.
    auto* scratch = static_cast<RadixSortItem*>(NewPtr(sizeof(RadixSortItem) * static_cast<uint32_t>(count)));
    auto fill = [&](int32_t part) {
        FillSortItems(parsed.chunks[part], items + firstItem[part], parsed.counts[part], firstItem[part],
                      caseSensitive);
        if (parsed.parts == 1) return;
        const int64_t from = firstItem[part], to = firstItem[part + 1];
        if (scratch) TouchPages(scratch + from, sizeof(RadixSortItem) * (to - from));
        TouchPages(groups + from, sizeof(Group) * (to - from));
        if (table) TouchPages(table + 8 * from, 8 * (to - from));
    };
    RunJobs(parsed.parts, threads, fill);
    if (scratch) {
        if (SortItems(items, scratch, n, caseSensitive, threads) == scratch) std::swap(items, scratch);
        DisposePtr(scratch);
    } else {
        std::sort(items, items + n, ItemOrder{caseSensitive});
    }
    status = ShowProgressMessage(kIndexBuildProgressMessage, 40, status);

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
    // A large index is written in ranges of groups at once, each range by
    // its own writers placed where its bytes go.
    int32_t rangeCount = 1;
    if (threads > 1 && sizes.threadBytes > 0)
        rangeCount = static_cast<int32_t>(std::clamp<int64_t>((size2 + size3) / sizes.threadBytes, 1, 2 * threads));
    rangeCount = std::min(rangeCount, kMaxWriteRanges);
    GroupRange ranges[kMaxWriteRanges];
    rangeCount = SplitGroups(items, groups, groupCount, size3, rangeCount, ranges);
    MemPoolPage* pool = nullptr;
    // Each range's writers of blocks 1, 2 and 3; the first range's block 1
    // writer writes the header first, the last range's block 3 writer block
    // 4 after.
    BufferedFile* writers[kMaxWriteRanges][3] = {};
    // Smaller buffers when there are many writers.
    const int32_t buffer = rangeCount > 4 ? kOutputBuffer / 2 : kOutputBuffer;
    for (int32_t r = 0; r < rangeCount && status == 0; ++r) {
        const GroupRange& range = ranges[r];
        const int32_t keyIndexAt = r == 0 ? 0 : header->block1Offset + 8 * range.first;
        status = OpenBlockWriter(&pool, files->newIndex, keyIndexAt, buffer / 4, &writers[r][0], status);
        status = OpenBlockWriter(&pool, files->newIndex, header->block2Offset + range.groupAt, buffer / 4,
                                 &writers[r][1], status);
        status = OpenBlockWriter(&pool, files->newIndex, header->block3Offset + range.descriptorAt, buffer,
                                 &writers[r][2], status);
    }
    if (status == 0)
        status = WriteBufferedBytes(writers[0][0], EngineWork.indexHeader, kIndexHeaderSize, kEngineIndexHeaderWrite,
                                    status);
    int16_t rangeStatus[kMaxWriteRanges] = {};
    auto writeRange = [&](int32_t r) {
        BufferedFile* const* w = writers[r];
        int16_t done = WriteBlocks(w[0], w[1], w[2], items, n, groups, groupCount, ranges[r], table, 0);
        done = FlushBufferedFile(w[0], kEngineBlockCopyWrite, done);
        done = FlushBufferedFile(w[1], kEngineBlockCopyWrite, done);
        if (r + 1 < rangeCount) done = FlushBufferedFile(w[2], kEngineBlockCopyWrite, done);
        rangeStatus[r] = done;
    };
    if (status == 0) {
        RunJobs(rangeCount, threads, writeRange);
        for (int32_t r = 0; r < rangeCount && status == 0; ++r) status = rangeStatus[r];
    }
    status = ShowProgressMessage(kIndexBuildProgressMessage, 60, status);
    BufferedFile* descriptors = writers[rangeCount - 1][2];
    if (descriptors && table)
        status = WriteBufferedBytes(descriptors, table, static_cast<int32_t>(size4), kEngineNumberTableAppend, status);
    if (descriptors)
        status = FlushBufferedFile(descriptors, table ? kEngineNumberTableAppend : kEngineBlockCopyWrite, status);
    if (numbers) status = ShowProgressMessage(kIndexBuildProgressMessage, 80, status);
    for (int32_t r = 0; r < rangeCount; ++r)
        for (BufferedFile* writer : writers[r]) CloseBufferedFile(&pool, writer);
    DisposePool(&pool);
    DisposePtr(table);
    DisposePtr(groups);
    DisposePtr(items);
    FreeParsedEntries(&parsed);
    if (status == 0) result->built = 1;
    return status;
}
