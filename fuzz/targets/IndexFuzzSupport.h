// What the data-file and index-file targets share: a definition shaped by
// one settings byte, the index build through the engine's entry points, and
// a walk over every record and field through its lookups.
#pragma once

#include <cstdint>
#include <string>

#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

namespace fuzzing {

// bits 0-1 field delimiter (tab, comma, semicolon, the custom "|#"), 2-3 record
// delimiter (CR, CR LF, LF, CR LF), 4 qualifier on, 5 UTF-8, 6 key field
// case, 7 no key field. Fields "a" to "e" are numbered 1 to 5. Free it with
// DisposePtr.
RecordDefinition* NewFuzzDefinition(uint8_t settings);
// Registers a source, locates the data file, builds its index and opens it.
int16_t BuildIndex(RecordDefinition* definition, const std::string& dataPath, DataSource** source);
// Every record by number, each of its fields, and a few lookups by key.
void ReadEveryRecord(DataSource* source, const RecordDefinition* definition);

}  // namespace fuzzing
