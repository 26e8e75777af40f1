// The entries of an in-memory index build: the data file parsed into lists
// of chunks, one list per part of the file that was parsed on its own.
//
// A large mapped data file with one-byte delimiters is cut into parts at
// record ends and the parts are parsed at once on several threads. A part
// other than the first starts from a guess (a line start that looks to lie
// outside a qualifier); its entries are kept only when the parse of
// everything before it ends exactly there, between two records, and are
// parsed again after it otherwise. So the entries are always those of one
// pass over the whole file. Each part numbers its records from 0: a part's
// record numbers are its own plus the counts of the parts before it.
// Memory is held against the build's budget across all parts.
#pragma once

#include <cstdint>

#include "records/definitions/RecordDefinition.h"

struct EntryChunk {
    EntryChunk* next;
    int32_t used;
    uint8_t bytes[1];  // the chunk size of them
};

inline constexpr int32_t kMaxEntryParts = 16;

struct ParsedEntries {
    int32_t parts;
    EntryChunk* chunks[kMaxEntryParts];
    int32_t counts[kMaxEntryParts];  // entries of each part
    int32_t count;                   // entries of all parts
    int16_t utf8;
    int32_t unclosedQualifier;       // as UnclosedQualifierRecord, over the whole file
    uint8_t fits;                    // 0: the entries outgrew the budget (nothing is kept)
};

// Bytes the build holds per entry besides the entry itself: its sort item,
// the sort's second copy of it, a key group at most and its record-number
// table entry.
inline constexpr int64_t kBytesPerSortedEntry = 32 + 32 + 8 + 8;

// Parses the whole data file into chunks within `budget` (the entries and
// kBytesPerSortedEntry for each). `threads` is the most parts parsed at
// once and `partBytes` the least bytes of a part (there are up to twice
// as many parts as threads). 16, 67 parsing.
int16_t ParseIntoChunks(const RecordDefinition* definition, const char* dataFilePath, int64_t budget,
                        int32_t threads, int32_t partBytes, ParsedEntries* parsed, int16_t status);
// Frees the chunks of every part (the counts stay).
void FreeParsedEntries(ParsedEntries* parsed);
