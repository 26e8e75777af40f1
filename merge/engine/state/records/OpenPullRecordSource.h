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
bool OpenPullRecordSource(bool readRecord, RecordDefinition** definition, DataSource** source, int16_t* sourceStatus,
                          int16_t* encoding, uint8_t* label);
