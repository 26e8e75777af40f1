#include "records/datafiles/EntryChunks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexBuildSteps.h"
#include "records/datafiles/IndexFile.h"
#include "records/datafiles/MappedFile.h"
#include "records/datafiles/WorkThreads.h"

namespace {

// Entries are parsed into chunks of up to 8 MB (a quarter of a small
// budget); a chunk always holds the largest entry.
constexpr int32_t kMaxChunkSize = 8 << 20;
constexpr int32_t kMinChunkSize = 2 * kMaxEntryLength;
// Entry pointers the parser keeps per batch; the walk goes by the entries'
// lengths, so the array only needs to be there.
constexpr int32_t kBatchPointers = 4096;
// The parsed part of a mapped data file is given back in steps of this size.
constexpr int32_t kReleaseStep = 16 << 20;
// How far past a guessed start a part's real start is looked for.
constexpr int32_t kPartStartSearch = 1 << 20;
constexpr int32_t kPartStartTries = 8;

// What the parts parsed at once share: the budget and the memory held
// against it. Allocation goes through the lock, as the memory service
// serves one caller at a time.
struct SharedBudget {
    std::mutex lock;
    int64_t budget = 0;
    int32_t chunkSize = 0;
    int32_t parts = 1;
    int32_t releaseStep = kReleaseStep;
    int64_t held = 0;      // chunk bytes
    int64_t reported = 0;  // entries the parts reported
    std::atomic<bool> over{false};
};

// One part of the data file and the parse of it.
struct PartParse {
    DataFileParser* parser;
    BufferedFile* reader;  // `slice`, or the data file's own reader
    BufferedFile slice;    // the part of the mapping
    int32_t start;         // file offset of the reader's first byte
    int32_t released;      // bytes of the reader given back
    EntryChunk* chunks;
    EntryChunk* last;
    RecordBatch batch;
    int32_t count;
    int32_t reportedCount;
    int16_t status;
    uint8_t room;   // 0: over the budget or short of memory
    uint8_t ended;  // the file's last record is in
};

EntryChunk* NewChunkLocked(int32_t size) {
    auto* chunk = static_cast<EntryChunk*>(NewPtr(offsetof(EntryChunk, bytes) + size));
    if (chunk) {
        chunk->next = nullptr;
        chunk->used = 0;
    }
    return chunk;
}

void FreeChunkList(EntryChunk* chunk) {
    while (chunk) {
        EntryChunk* next = chunk->next;
        DisposePtr(chunk);
        chunk = next;
    }
}

// Whether the entries so far and a batch of each part still fit, after
// the part's count is reported; with `grow`, a chunk more is taken too.
bool Within(SharedBudget& shared, PartParse& part, bool grow, EntryChunk** chunk) {
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.reported += part.count - part.reportedCount;
    part.reportedCount = part.count;
    if (shared.over.load(std::memory_order_relaxed)) return false;
    if (grow) shared.held += shared.chunkSize;
    const int64_t need = shared.held + kBytesPerSortedEntry * (shared.reported + kBatchPointers * shared.parts);
    if (need <= shared.budget) {
        if (grow) *chunk = NewChunkLocked(shared.chunkSize);
        if (!grow || *chunk) return true;
    }
    shared.over.store(true, std::memory_order_relaxed);
    return false;
}

// Parses records from the part's reader into its chunks until the file's
// last record is in, the budget is outgrown, or (without `refill`, a part
// of a mapping) the part's bytes are used up.
void ParsePart(PartParse& part, SharedBudget& shared, int16_t utf8, const MappedFile* mapped, bool refill) {
    BufferedFile* reader = part.reader;
    int16_t status = part.status;
    while (status == 0 && part.room) {
        if (refill && reader->index >= reader->held && !reader->end) {
            status = FillBufferedFile(reader, kEngineDataFileRead, status);
            if (status != 0) break;
        }
        const int32_t before = part.batch.count;
        status = ReadDataFileRecord(part.parser, reader, &part.batch, utf8, status);
        if (status != 0) break;
        part.count += part.batch.count - before;
        if (mapped && reader->index - part.released >= shared.releaseStep) {
            const int32_t upTo = reader->index / shared.releaseStep * shared.releaseStep;
            ReleaseMappedRange(*mapped, part.start + part.released, part.start + upTo);
            part.released = upTo;
        }
        if (part.batch.full) {
            part.last->used = part.batch.used;
            if (part.batch.used + kMaxEntryLength > shared.chunkSize) {
                EntryChunk* next = nullptr;
                if (!Within(shared, part, true, &next)) {
                    part.room = 0;
                    break;
                }
                part.last->next = next;
                part.last = next;
                part.batch.buffer = next->bytes;
                part.batch.used = 0;
            } else if (!Within(shared, part, false, nullptr)) {
                part.room = 0;
                break;
            }
            part.batch.count = 0;
            part.batch.full = 0;
            continue;
        }
        if (part.batch.end && !part.parser->recordWaiting) {
            part.ended = 1;
            break;
        }
        if (!refill && reader->index >= reader->held && !reader->end && part.batch.count == before) break;
    }
    if (part.last) part.last->used = part.batch.used;
    part.status = status;
}

// Whether the parser stands between two records with nothing pending, at
// file offset `at`: a parse from there on is then the same as a new one.
bool BetweenRecords(const DataFileParser& p, int64_t at) {
    return p.readPosition == p.writePosition && p.mark == p.readPosition && p.qualifierMatch == 0 &&
           p.recordMatch == 0 && p.fieldMatch == 0 && !p.insideQualifier && !p.fieldHasContent &&
           p.qualifiersInRow == 0 && !p.recordWaiting && !p.recordEnd && p.flags == 0 && p.dataLength == 0 &&
           p.fieldsEnded == 0 && p.delimiterLength == 0 && p.fieldLengths[0] == 0 && p.key[0] == 0 &&
           p.dataOffset == at;
}

// The end of the record delimiter found first at or after `from`, or -1.
int64_t NextLineStart(const uint8_t* bytes, int64_t size, int64_t from, const DelimiterSettings& d) {
    const uint8_t r0 = d.recordDelimiter[1];
    for (int64_t at = from; at < size;) {
        const void* hit = std::memchr(bytes + at, r0, static_cast<size_t>(size - at));
        if (!hit) return -1;
        at = static_cast<const uint8_t*>(hit) - bytes + 1;
        if (d.recordDelimiter[0] == 1) return at;
        if (at < size && bytes[at] == d.recordDelimiter[2]) return at + 1;
    }
    return -1;
}

// A line start at or after `from` where a part may begin. A line holding
// an odd number of qualifiers is the head or the tail of a field that runs
// over lines, so a part starts after such a line rather than before; only
// a guess, which the parse of the part before confirms. -1 when none is
// found near `from`.
int64_t PartStart(const uint8_t* bytes, int64_t size, int64_t from, const DelimiterSettings& d) {
    const int64_t limit = std::min(size, from + kPartStartSearch);
    int64_t at = NextLineStart(bytes, limit, from, d);
    if (at < 0 || d.textQualifier[0] != 1) return at;
    const int64_t first = at;
    for (int tries = 0; at >= 0 && at < limit && tries < kPartStartTries; ++tries) {
        const int64_t next = NextLineStart(bytes, limit, at, d);
        const int64_t end = next < 0 ? limit : next;
        int64_t qualifiers = 0;
        for (const uint8_t* b = bytes + at; b < bytes + end; ++b) qualifiers += *b == d.textQualifier[1];
        if (qualifiers % 2 == 0) return at;
        at = next;
    }
    return first;
}

bool StartPart(MemPoolPage** pool, PartParse* part, SharedBudget& shared, const DataFileParser& setUp,
               uint8_t** pointers) {
    *part = PartParse{};
    part->parser = static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), pool));
    if (!part->parser) return false;
    std::memcpy(part->parser, &setUp, sizeof setUp);
    part->chunks = part->last = NewChunkLocked(shared.chunkSize);
    if (!part->chunks) return false;
    shared.held += shared.chunkSize;
    part->batch = RecordBatch{part->chunks->bytes, shared.chunkSize, 0, pointers, kBatchPointers, 0, 0, 0};
    part->room = 1;
    return true;
}

// A reader over [start, end) of the mapping.
void SliceOf(PartParse* part, const MappedFile& mapped, int64_t start, int64_t end) {
    part->slice = BufferedFile{-1,        static_cast<int32_t>(start), const_cast<uint8_t*>(mapped.bytes) + start,
                               static_cast<int32_t>(end - start), static_cast<int32_t>(end - start), 0,
                               static_cast<uint8_t>(end == mapped.size), nullptr, 0};
    part->reader = &part->slice;
    part->start = static_cast<int32_t>(start);
    part->released = 0;
}

// The parts' starts for a mapping of `size` bytes: [0] 0, the rest in
// order, ending with `size`. The number of parts.
int32_t CutIntoParts(const uint8_t* bytes, int64_t size, int32_t parts, const DelimiterSettings& d,
                     int64_t* starts) {
    int32_t count = 1;
    starts[0] = 0;
    for (int32_t k = 1; k < parts; ++k) {
        const int64_t at = PartStart(bytes, size, size * k / parts, d);
        if (at > starts[count - 1] && at < size) starts[count++] = at;
    }
    starts[count] = size;
    return count;
}

}  // namespace

void FreeParsedEntries(ParsedEntries* parsed) {
    if (!parsed) return;
    for (int32_t p = 0; p < parsed->parts; ++p) {
        FreeChunkList(parsed->chunks[p]);
        parsed->chunks[p] = nullptr;
    }
}

int16_t ParseIntoChunks(const RecordDefinition* definition, const char* dataFilePath, int64_t budget,
                        int32_t threads, int32_t partBytes, ParsedEntries* parsed, int16_t status) {
    if (!parsed) return status;
    *parsed = ParsedEntries{};
    parsed->unclosedQualifier = -1;
    if (status != 0) return status;
    MemPoolPage* pool = nullptr;
    BufferedFile* opened = nullptr;
    const IndexBuildBuffers sizes = UsableBufferSizes();
    status = OpenBufferedFile(&pool, dataFilePath, 1, 0, sizes.dataReader, 0, &opened, status);
    auto* setUp = status == 0 ? static_cast<DataFileParser*>(NewPoolPtr(sizeof(DataFileParser), &pool)) : nullptr;
    if (status == 0 && !setUp) status = kEngineWorkFileMemory;
    status = SetUpDataFileParser(definition, dataFilePath, setUp, &parsed->utf8, status);

    SharedBudget shared;
    shared.budget = budget;
    // The data file mapped whole reads as one buffer that holds all of it;
    // with simple delimiters a large one is parsed in parts at once.
    MappedFile mapped{nullptr, 0, 0};
    int32_t fileSize = 0;
    if (status == 0 && GetFileEOF(opened->descriptor, &fileSize, nullptr, 0) == 0)
        MapFileForReading(opened->descriptor, fileSize, &mapped, true);
    int64_t starts[kMaxEntryParts + 1] = {0, fileSize};
    int32_t parts = 1;
    if (mapped.bytes && setUp->simpleDelimiters && partBytes > 0) {
        // Twice as many parts as threads, so that a thread held up holds
        // up only a small part.
        const int64_t wanted = std::min<int64_t>(threads > 1 ? 2 * threads : 1, fileSize / partBytes);
        const auto most = static_cast<int32_t>(std::clamp<int64_t>(wanted, 1, kMaxEntryParts));
        if (most > 1) parts = CutIntoParts(mapped.bytes, fileSize, most, setUp->delimiters, starts);
    }
    shared.parts = parts;
    // The parts together hold about as much of the mapping as one would.
    shared.releaseStep = std::max(kReleaseStep / parts, 1 << 20);
    // Each part's chunks a quarter of its share of the budget at most, and
    // not much more than its share of the file: a chunk as large as a big
    // file's would be memory taken for a small file and let go unused (a
    // part whose entries outgrow its chunk takes another).
    int64_t chunk = budget / 4 / parts;
    if (fileSize > 0) chunk = std::min<int64_t>(chunk, int64_t{fileSize} / parts + kMinChunkSize);
    shared.chunkSize = static_cast<int32_t>(std::clamp<int64_t>(chunk, kMinChunkSize, kMaxChunkSize));

    PartParse part[kMaxEntryParts];
    for (int32_t p = 0; p < parts && status == 0; ++p) {
        auto* pointers = static_cast<uint8_t**>(NewPoolPtr(sizeof(uint8_t*) * kBatchPointers, &pool));
        if (!pointers || !StartPart(&pool, &part[p], shared, *setUp, pointers)) status = kEngineWorkFileMemory;
        if (status != 0) {
            for (int32_t q = 0; q <= p; ++q) FreeChunkList(part[q].chunks);
            parts = 0;
            break;
        }
        part[p].parser->dataOffset = static_cast<int32_t>(starts[p]);
        if (mapped.bytes) {
            SliceOf(&part[p], mapped, starts[p], starts[p + 1]);
        } else {
            part[p].reader = opened;
        }
    }
    if (status == 0) {
        const MappedFile* release = mapped.bytes ? &mapped : nullptr;
        const int16_t utf8 = parsed->utf8;
        auto parse = [&](int32_t p) { ParsePart(part[p], shared, utf8, release, p == 0 && !mapped.bytes); };
        RunJobs(parts, threads, parse);
        // Each part's entries are kept when the parse before it ended at
        // its start between records; otherwise that parse goes on over it.
        int32_t truth = 0;
        for (int32_t p = 1; p < parts; ++p) {
            PartParse& before = part[truth];
            if (before.status != 0 || !before.room || shared.over) break;
            if (BetweenRecords(*before.parser, starts[p])) {
                truth = p;
                continue;
            }
            // Its memory and entries no longer count against the budget.
            for (EntryChunk* chunk = part[p].chunks; chunk; chunk = chunk->next) shared.held -= shared.chunkSize;
            shared.reported -= part[p].reportedCount;
            FreeChunkList(part[p].chunks);
            part[p].chunks = part[p].last = nullptr;
            part[p].count = 0;
            SliceOf(&before, mapped, starts[p], starts[p + 1]);
            ParsePart(before, shared, utf8, release, false);
        }
        const PartParse& last = part[truth];
        status = last.status;
        int64_t count = 0;
        for (int32_t p = 0; p < parts; ++p) count += part[p].count;
        parsed->fits = status == 0 && last.room && last.ended && !shared.over && count <= INT32_MAX &&
                       shared.held + kBytesPerSortedEntry * count <= budget;
        if (parsed->fits) {
            int32_t base = 0;
            for (int32_t p = 0; p < truth; ++p) base += part[p].count;
            const int32_t unclosed = UnclosedQualifierRecord(*last.parser);
            parsed->unclosedQualifier = unclosed >= 0 ? base + unclosed : -1;
        }
        parsed->parts = parts;
        parsed->count = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
        for (int32_t p = 0; p < parts; ++p) {
            parsed->chunks[p] = part[p].chunks;
            parsed->counts[p] = part[p].count;
        }
    }
    CloseBufferedFile(&pool, opened);
    UnmapFile(&mapped);
    DisposePool(&pool);
    if (status != 0 || !parsed->fits) {
        FreeParsedEntries(parsed);
        parsed->fits = 0;
        parsed->unclosedQualifier = -1;
    }
    return status;
}
