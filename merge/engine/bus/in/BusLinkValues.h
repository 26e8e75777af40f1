// One link's value for a record, asked over the module bus by automation
// clients and other plug-ins (selectors 1208 and 1238 by record number,
// 1242 by key texts).
//
// The handlers set the automation flag for their duration, so that
// messages go to the job log. Values and paths come back as new pointer
// blocks the caller frees (DisposePtr). A value is resolved as a file only
// through the asset resolver, which hands back only paths inside the
// configured roots; until one is installed no path is ever answered.
// Texts from the bus are copied into the link record only when they fit
// its fields (key 64, names 31); a longer one is refused with -6006. Main
// thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "PMString.h"

#include "UIDRef.h"
#include "links/VarLinkRec.h"

struct RecordDefinition;
struct ExtractionRecord;

inline constexpr int16_t kBusNoDefinition = -6002;
inline constexpr int16_t kBusNoExtractionRecord = -6006;
inline constexpr int16_t kBusNoTranslationTable = -6015;
inline constexpr int16_t kBusLookupFailed = -6029;
inline constexpr int16_t kBusBeyondData = -6042;
// Values this long or longer are never resolved as files.
inline constexpr int32_t kMaxFileValueLength = 1024;

// What the lookups need of the record engine and the asset resolution.
struct BusLookupEngine {
    // The current data source's record count.
    int16_t (*recordCount)(int32_t* count);
    // The current record definition, null when there is none.
    RecordDefinition* (*definition)();
    // The definition's extraction record of that name, null when none.
    ExtractionRecord* (*findExtraction)(RecordDefinition* definition, const uint8_t* name);
    int16_t (*loadTranslationTable)(RecordDefinition* definition);
    // The link's value for `*recordNumber` (from 0; -1 by key) and its
    // link status.
    int16_t (*resolve)(dbLinkRec* link, int32_t* recordNumber, uint8_t** text, int32_t* length,
                       int16_t* linkStatus);
    // Opens the definition's data source: 0 with its record count, or
    // -6018 (does not open), -6003 (cannot be attached), -6017 (no count).
    int16_t (*openSource)(RecordDefinition* definition, int32_t* count);
    // The value of a field for record `record` (from 0): a new pointer
    // block and its encoding (0 single-byte, 1 UTF-8, other values any
    // other); non-zero on failure.
    int16_t (*readField)(RecordDefinition* definition, const ExtractionRecord* field, int32_t record,
                         uint8_t** text, int32_t* length, int16_t* encoding);
    // A file for the value (a new C string in `*path`, null for none),
    // confined to the configured roots. Null: no resolution.
    int16_t (*resolveAssetFile)(const uint8_t* value, int32_t length, const UIDRef* document,
                                const RecordDefinition* definition, bool picture, char** path);
};
// The engine in force (never null members except resolveAssetFile); null
// restores the record engine's.
const BusLookupEngine& GetBusLookupEngine();
void SetBusLookupEngine(const BusLookupEngine* engine);

// 1208, 1238: record number from 1. `resolveFile` asks for a path.
int16_t GetLinkValueForRecord(int32_t recordNumber, const uint8_t* extractionName, uint8_t resolveFile,
                              uint8_t** value, int32_t* length, char** path, const uint8_t* freeText,
                              const UIDRef* document);
// 1242: by key text and second key text.
int16_t GetLinkValueForRecordEx(const uint8_t* key, const uint8_t* extractionName, const uint8_t* freeText,
                                const uint8_t* secondKey, uint8_t resolveFile, uint8_t** value, int32_t* length,
                                char** path, const UIDRef* document);

inline constexpr int16_t kSearchNoFilterName = -6072;
inline constexpr int16_t kSearchFilterMissing = -6073;
inline constexpr int16_t kSearchResultMissing = -6074;
inline constexpr int16_t kSearchFilterRead = -6075;
inline constexpr int16_t kSearchResultRead = -6076;

// 1254, 1258: the values of field `resultName` (length-prefixed; empty or
// null lists nothing) over the records whose field `filterName` equals
// `filter` (empty: every record), with their record numbers (from 1, or
// from 0 with `skipFirst`, which also skips the first record).
// `caseSensitive` is the compare's case option; `unique` lists equal texts
// once.
int16_t SearchDataSource(const uint8_t* filterName, const PMString& filter, const uint8_t* resultName,
                         uint8_t caseSensitive, uint8_t skipFirst, uint8_t unique,
                         std::vector<std::pair<PMString, int32_t>>* results);
