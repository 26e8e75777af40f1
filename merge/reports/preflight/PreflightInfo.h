// The preflight record a document carries: a compact JSON text naming the
// data file it was made from, the record range it covers, the assets it
// found and, per page item, the clones to make. The reader fills the
// preflight tables (docops/clones/PreflightTables.h), emptying them first;
// the writer takes the clone objects from them and the assets either from
// them or from the run's asset list.
//
// Every member the reader uses is tested for presence and type; a missing
// or mistyped member gives kPreflightMissingMember, leaving whatever was
// read before it in the tables. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

enum PreflightReadResult : int16_t {
    kPreflightFits = 0,
    kPreflightVersion = 1,        // "version" is not "7"
    kPreflightMissingMember = 2,  // a member is missing or of the wrong type
    kPreflightOtherDataFile = 3,  // a data file of another name or size
    kPreflightDataModified = 4,   // the same data file, changed since
    kPreflightParseError = 5,     // not JSON
    kPreflightRangeNotCovered = 6,
};

// The data file the record is compared with or written for: its display
// path (the "none" text when there is none).
struct PreflightDataFile {
    PMString displayPath;
};
// The current definition's data file.
PreflightDataFile CurrentPreflightDataFile();

// Builds the record into `output`. `useReadList` non-zero writes the assets
// the last read filled, else the run's asset list. `rangeText` null writes
// the current range.
void WritePreflightInfo(PMString* output, int16_t useReadList, const PMString* rangeText);
void WritePreflightInfoFor(PMString* output, int16_t useReadList, const PMString* rangeText,
                           const PreflightDataFile& dataFile);

// Reads `text` for an output of records first..last against the current
// data file. On kPreflightFits `rangeText` (may be null) receives the
// stored range.
int16_t ReadPreflightInfo(const PMString& text, int32_t first, int32_t last, PMString* rangeText);
int16_t ReadPreflightInfoFor(const PMString& text, int32_t first, int32_t last, PMString* rangeText,
                             const PreflightDataFile& dataFile);
