// The record source a pull works on when its caller hands none: the active
// record definition, its data source opened on the first record when the
// pull reads record data, and the definition's import and export
// translation tables loaded. The text pull and the frame pull both start
// this way. Main thread only.
#pragma once

#include <cstdint>

struct RecordDefinition;
struct DataSource;

// `readRecord` false: the definition and its tables only. True when the
// definition, the source (if read) and the tables are ready; otherwise
// EngineStatus holds why (1 without an active definition, 262/264 for an
// unreadable import/export table, the record engine's error else).
// While an output job runs, a source opened with `readRecord` is kept and
// handed out again to the later pulls of the job, without opening it,
// while the active definition is the one it was opened for and the data
// file keeps its date and size.
bool OpenPullRecordSource(bool readRecord, RecordDefinition** definition, DataSource** source, int16_t* sourceStatus,
                          int16_t* encoding, uint8_t* label);
// Forgets the kept source (an output job starts or ends).
void ForgetKeptPullSource();
// The times a source was opened with `readRecord` (for the checks).
int32_t PullSourceOpens();
