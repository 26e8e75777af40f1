// Checks of a data file before it is indexed (its encoding, its shape
// against the definition) and the finding of the data file when the
// definition has none or it is missing.
//
// Warnings are Abort/Continue questions (Continue is the default); while a
// job that came over the bus runs without alerts they are not asked and
// Continue is taken. They never fail by themselves: the answer becomes the
// source status, and Abort stops the index build.
#pragma once

#include <cstdint>

#include "records/definitions/RecordDefinition.h"

enum : int16_t { kFoundUnknown = -1 };

// What one pass over the whole file found. Record delimiters: 0 CR, 1 CR LF,
// 2 LF; field delimiters: the definition's codes 0 tab .. 4 caret; each
// kFoundUnknown when none was found.
struct DataFileAnalysis {
    int16_t recordDelimiter;
    int16_t fieldDelimiter;
    int32_t fieldCount;
    int16_t encoding;  // TextEncodingCode of the file's bytes
};

// Reads the whole file (a leading UTF-8 byte-order mark skipped) and counts
// the candidate delimiters outside double quotes. When the file cannot be
// opened or its size read, the system's error number becomes the status; 16
// when reading fails, 111 when memory is short, 96 for an empty custom
// delimiter. An empty file finds nothing (one field).
int16_t AnalyseDataFile(const RecordDefinition* definition, const char* dataFilePath, DataFileAnalysis* analysis,
                        int16_t status);

// Reads the file's first bytes (the read-limit preference; all by default),
// classifies their encoding and warns when it does not fit the definition's
// dataType (nothing happens for a definition without a name or a null path):
// messages 229 (UTF-8 read as 8-bit), 230 (UTF-16), 236 (8-bit or binary
// read as UTF-8). A UTF-16 file cannot be read at all: Continue at its
// warning gives 207 (source status 2, continue flag clear). 205 when the
// file cannot be opened (the system's text goes into EngineErrorText), 30
// when memory is short.
int16_t CheckDataFileEncoding(const RecordDefinition* definition, const char* dataFilePath, uint8_t* continueFlag,
                              int16_t* sourceStatus, int16_t status);

// With the check preference on, analyses the file and warns for each
// mismatch: record delimiter (39), field delimiter (44), more than 1,500
// fields (52), fewer fields than the definition names (51). `summary` (may
// be null) receives the texts of messages 53..56 for what was found.
int16_t CheckDataFileAgainstDefinition(const RecordDefinition* definition, uint8_t interactive,
                                       const char* dataFilePath, uint8_t* continueFlag, int16_t* sourceStatus,
                                       uint8_t* summary, int16_t status);

// Finds the data file of the definition: the one a bus request names, else the hint when it
// exists, else the one the user chooses; checks its encoding whichever way
// it came (CheckDataFileEncoding: an Abort or an error ends here, with
// nothing created); then creates a new index file for
// it in the index folder, whose path replaces `indexPath` (1,024 bytes).
// With `replace` the old index file is removed first (only when it is one
// of the engine's index files). `dataFilePath` (may be null) receives a heap
// C string (DisposeHeapCStr). 31: the bus names no existing regular file;
// 32: the index file cannot be created; 51, 50: it cannot be opened or its
// empty header written; 30, 61: memory.
int16_t LocateDataFile(const RecordDefinition* definition, char* indexPath, char** dataFilePath, uint8_t replace,
                       uint8_t* cancelled, int16_t* sourceStatus, int16_t status, const char* dataFileHint);
