// The preference fields the record engine reads, held here with their
// defaults until the merge plug-in's preferences block exists.
#pragma once

#include <cstdint>

struct EnginePreferences {
    uint8_t singleDefinitionMode = 1;  // index files get machine-unique names
    uint8_t checkDataFile = 0;         // check the data file against the definition before indexing
    uint8_t recordNumberTable = 1;     // index files carry the record-number table
    int32_t maxIndexFiles = 100;       // files kept in the index folder
    int32_t encodingCheckBytes = -1;   // bytes read for the encoding check, -1 the whole file
};

EnginePreferences& EnginePrefs();
