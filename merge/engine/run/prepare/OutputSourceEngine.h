// What the output preparation needs of the record engine: the current
// definition, its data source and record count, its translation tables and
// the copies a record's duplication field asks for.
//
// The record engine's own functions serve by default; a test may install
// others (every member set) and restore the engine's with null.
#pragma once

#include <cstdint>

#include "PMString.h"

struct RecordDefinition;

struct OutputSourceEngine {
    // The current record definition; non-zero status when it cannot be had.
    int16_t (*loadDefinition)(RecordDefinition** definition);
    // Opens its data source: 0 with the record count (a header record the
    // record index base steps over not counted), else a status.
    int16_t (*openSource)(RecordDefinition* definition, int32_t* count);
    // True when the data file may be indexed again first: its file exists
    // and a current data-file path is set.
    bool (*offerReindex)(RecordDefinition* definition);
    // Loads the import and export translation tables; non-zero on failure.
    int16_t (*loadTranslationTables)(RecordDefinition* definition);
    // The number in field `field` of record `recordIndex` (from 0): 0 with
    // the number, 1 when the value is no number, 2 when it is missing.
    int16_t (*readCopies)(RecordDefinition* definition, const PMString& field, int32_t recordIndex, int32_t* number);
};

const OutputSourceEngine& GetOutputSourceEngine();
void SetOutputSourceEngine(const OutputSourceEngine* engine);
