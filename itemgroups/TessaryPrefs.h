// The item-group plug-in's application preferences: one 324-byte block,
// read at start-up, kept in memory for the whole run and written whole to
// "Tessary.prf" in the maker's "Config" folder. The file image is the memory
// image (little-endian). Every user reads the block at the moment of use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TessaryAppPrefsRec {
    uint8_t productWord[32];      // "Tessary", length-prefixed
    int32_t version;              // 8
    uint8_t reserved36;
    uint8_t reserved37[11];
    uint8_t reservedText[256];    // "Test Data", length-prefixed
    uint8_t reserved304;          // 1
    uint8_t reserved305;
    uint8_t enablePlaceImport;
    uint8_t replacePreviousGroup;
    int16_t pictureBoxAction;     // 0 keep, 1 delete, 2 resize the target frame
    uint8_t reserved310[2];
    uint8_t addFrameToGroup;
    uint8_t copyDocumentSettings;
    uint8_t reserved314[2];
    int32_t defaultArrangement;   // 0 front and select, 1 back
    uint8_t matchTargetRotation;
    uint8_t includeLockedItems;
    uint8_t includeHiddenItems;
    uint8_t includeMasterItems;
};
#pragma pack(pop)
static_assert(sizeof(TessaryAppPrefsRec) == 324);
static_assert(offsetof(TessaryAppPrefsRec, reserved304) == 304);
static_assert(offsetof(TessaryAppPrefsRec, enablePlaceImport) == 306);
static_assert(offsetof(TessaryAppPrefsRec, pictureBoxAction) == 308);
static_assert(offsetof(TessaryAppPrefsRec, addFrameToGroup) == 312);
static_assert(offsetof(TessaryAppPrefsRec, defaultArrangement) == 316);
static_assert(offsetof(TessaryAppPrefsRec, includeMasterItems) == 323);

inline constexpr int32_t kTessaryPrefsVersion = 8;

// The block in force.
TessaryAppPrefsRec& TessaryPrefs();
void SetDefaultTessaryPrefs(TessaryAppPrefsRec& block);

enum class TessaryPrefsCheck { kNoFile, kAccepted, kRejected };
// A file's bytes: nothing is "no file"; exactly 324 bytes with the product
// word and version 8 are taken into `block`; anything else (a short or
// long file, another word or version) is rejected and `block` untouched.
TessaryPrefsCheck CheckTessaryPrefsBytes(const uint8_t* bytes, std::size_t size, TessaryAppPrefsRec& block);

// Decides the settings base (the application's plug-ins folder when its
// maker "Config" folder exists, else the user's roaming folder); the choice
// holds until the next start-up.
void DecideTessarySettingsBase();
// The preferences file's path, creating the maker and "Config" folders.
std::string TessaryPrefsPath();

// Reads the file into the block. A missing or empty file gives the
// defaults silently; a damaged one the reset warning, then the defaults.
// Defaults are written back; true when they were (the file was not taken).
bool ReadTessaryPrefs();
// Writes the block; a failure shows an error alert and keeps the block in
// memory. Answers 0 or the failing step's errno.
int32_t WriteTessaryPrefs();
