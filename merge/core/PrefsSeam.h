// The preference fields the record engine reads, as views of their fields
// in the preferences block (VNCVAppPrefsRec.h): reading or assigning a member
// reads or writes the block at that field's offset, so the engine's calls
// and the block never disagree.
//
//   EnginePrefs().checkDataFile = 1;          // writes byte 3139
//   EnginePrefs() = EnginePreferences{};      // the engine's defaults, below
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/prefs/VNCVAppPrefsRec.h"

// The engine's own defaults of those fields: what a test or a tool that runs
// the engine without a preferences file assigns to EnginePrefs().
struct EnginePreferences {
    uint8_t singleDefinitionMode = 1;  // index files get machine-unique names
    uint8_t checkDataFile = 0;         // check the data file against the definition before indexing
    uint8_t recordNumberTable = 1;     // index files carry the record-number table
    int32_t maxIndexFiles = 100;       // files kept in the index folder
    int32_t encodingCheckBytes = -1;   // bytes read for the encoding check, -1 the whole file
    MissingDataText missingData[2][kMissingDataEntries];  // text links, then picture links
    uint8_t trimValueSpaces = 0;       // trim spaces of field values
};

// One field of the block, of type T at byte `Offset`.
template <typename T, std::size_t Offset>
class PrefsField {
public:
    static_assert(Offset + sizeof(T) <= sizeof(VNCVAppPrefsRec));
    PrefsField() = default;
    PrefsField(const PrefsField&) = delete;
    operator T() const {
        T value;
        std::memcpy(&value, At(), sizeof value);
        return value;
    }
    PrefsField& operator=(T value) {
        std::memcpy(At(), &value, sizeof value);
        return *this;
    }
    PrefsField& operator=(const PrefsField& other) { return *this = static_cast<T>(other); }

private:
    static uint8_t* At() { return reinterpret_cast<uint8_t*>(&AppPrefs()) + Offset; }
};

struct EnginePreferencesView {
    PrefsField<uint8_t, offsetof(VNCVAppPrefsRec, documentCarriesDefinition)> singleDefinitionMode;
    PrefsField<uint8_t, offsetof(VNCVAppPrefsRec, checkDataFile)> checkDataFile;
    PrefsField<uint8_t, offsetof(VNCVAppPrefsRec, indexBuildOption)> recordNumberTable;
    PrefsField<int32_t, offsetof(VNCVAppPrefsRec, indexBlockCount)> maxIndexFiles;
    PrefsField<int32_t, offsetof(VNCVAppPrefsRec, encodingCheckBytes)> encodingCheckBytes;
    MissingDataText (&missingData)[2][kMissingDataEntries];
    PrefsField<uint8_t, offsetof(VNCVAppPrefsRec, stackPaddingOn)> trimValueSpaces;

    EnginePreferencesView& operator=(const EnginePreferences& values);
};

EnginePreferencesView& EnginePrefs();
