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
