// The two record duplications of an output run: by a field of each record
// (or the same count for every record), which rewrites the run's record
// order, and the check that reads the copies of every page set into the
// run's copies list (by field or by the copies control frame).
//
// Both answer 0 when the run may go on and 1 after showing why it may not.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

struct RecordDefinition;

// What the two output preparations (the menu's and the bus client's) know
// of the run's duplication; both settle it through PrepareRecordDuplication.
struct DuplicationSetup {
    int32_t outputType = 0;
    bool expandsRecords = false;  // the type's records may be expanded by field or count
    bool checkEveryDriverJob = false;  // a driver output reads its copies without a field or frame too
    bool checkOnlyDriverJobs = false;  // copies are read for driver outputs only
    int32_t copies = 1;           // records a page set; at most 1 makes a driver output duplicate by field
    // Copies of every record: 1 none, 2 or more that many, 0 as many as
    // the record's `field` says.
    int32_t perRecord = 1;
    PMString field;               // the duplication field
    UIDRef copiesFrame;           // the copies control frame, or nil
};

enum class DuplicationOutcome { kReady, kExpansionFailed, kCopiesFailed };

// With the preference duplicateRecords: a driver output of one
// record a page set hands the copies per record on with its page sets
// (`*byField` := 1), any other type that expands lists every record
// `perRecord` times (ExpandRecordDuplication). Then, where the setup asks,
// the copies of each page set (the fixed copies per record, the field's,
// the control frame's field or its number) go into the run's copies list
// with CheckDuplicationData.
// `*byField` comes in as the caller's flag and goes out as the one used.
DuplicationOutcome PrepareRecordDuplication(RecordDefinition* definition, const DuplicationSetup& setup,
                                            int16_t* byField);

// Mode 1 keeps the records. Otherwise the run's record order (built over
// the run range when there is none, the range then becoming 1..count) is
// replaced: mode 0 lists each record as often as its field `fieldName` says
// (a value that is no number or below 1 is refused with the field and the
// record number), mode 2 or more lists every record that many times. The
// run's record count becomes the length of the new order.
int16_t ExpandRecordDuplication(RecordDefinition* definition, int32_t mode, const PMString& fieldName);

// For each page set of the run (the link-key count records each), the
// copies of its first record: read from `fieldName` when `byField`, else
// `count`; appended to the run's copies list. A missing number shows
// message 196, any other unusable one the field's or the control frame's
// invalid-data message with the field name and the record number.
int16_t CheckDuplicationData(RecordDefinition* definition, int32_t mode, int32_t count, const PMString& fieldName,
                             bool byField);
