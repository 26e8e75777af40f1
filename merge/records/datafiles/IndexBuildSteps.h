// Steps of an index build shared by its two ways: sorting every entry in
// memory (when they fit the build's memory budget) and the external sort
// over work files. Both write the same index file byte for byte.
#pragma once

#include <cstdint>

#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"

// The progress message an index build shows (with 0, 20 .. 80 per cent).
inline constexpr int16_t kIndexBuildProgressMessage = 16;

// The header of a new index in the index header buffer: signature, the
// definition's image, the data file, the UTF-8 flag and the data file's
// date (11 when it cannot be read); the blocks are left to the caller.
int16_t FillIndexHeader(const RecordDefinition* definition, const char* dataFilePath, int16_t utf8,
                        int16_t status);
// Writes the index header buffer at the start of the open file.
int16_t WriteIndexHeader(int16_t descriptor, int16_t failure, int16_t status);

// The record (from 0) in which a qualifier opened that the data file never
// closes, after a parser's last record; -1 when every qualifier closed.
int32_t UnclosedQualifierRecord(const DataFileParser& parser);

// What the in-memory build did.
struct InMemoryBuild {
    uint8_t built;             // 0: the entries did not fit the budget; nothing was written
    int32_t unclosedQualifier; // as UnclosedQualifierRecord
};

// Parses the data file into memory, sorts the entries and writes the whole
// index file to `files->newIndex`, with the record-number table when
// `numbers`. Gives up without writing when the entries outgrow `budget`
// bytes (or memory is short), so that the caller sorts through the work
// files instead. 16, 67 parsing; 29 header, 27 blocks, 178 the table.
int16_t BuildIndexInMemory(const RecordDefinition* definition, const char* dataFilePath,
                           const IndexWorkFiles* files, uint8_t numbers, int64_t budget, InMemoryBuild* result,
                           int16_t status);
