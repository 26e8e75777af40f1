// The preference fields the record engine reads, held here with their
// defaults until the merge plug-in's preferences block exists.
#pragma once

#include <cstdint>

// One missing-data text: whether it is used, and the text (length-prefixed).
struct MissingDataText {
    uint8_t on = 0;
    uint8_t text[256] = {};
};

// The entries of a set of missing-data texts, in their stored order.
enum MissingDataEntry : int {
    kMissingNoData,
    kMissingNoMatch,
    kMissingBadTag,
    kMissingAsset,  // a missing article (text links) or picture (picture links)
    kMissingEndOfFile,
    kMissingStackPad,
    kMissingDataEntries
};

struct EnginePreferences {
    uint8_t singleDefinitionMode = 1;  // index files get machine-unique names
    uint8_t checkDataFile = 0;         // check the data file against the definition before indexing
    uint8_t recordNumberTable = 1;     // index files carry the record-number table
    int32_t maxIndexFiles = 100;       // files kept in the index folder
    int32_t encodingCheckBytes = -1;   // bytes read for the encoding check, -1 the whole file
    MissingDataText missingData[2][kMissingDataEntries];  // text links, then picture links
    uint8_t trimValueSpaces = 0;       // trim spaces of field values
};

EnginePreferences& EnginePrefs();
