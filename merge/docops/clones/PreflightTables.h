// The preflight tables a merge consults while it uses prepared copies
// (clones) of frames that place files: the asset list, per asset its path
// and its uses (each a flag and its (source, clone) item pairs), and the
// clone-object list, per page item the placed copy prepared for it and the
// entries naming which asset use, page and placing options each clone is
// for. Filled before a merge by the preflight reader; alive while a merge
// collects or uses them. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UID.h"

struct AssetUsePair {
    UID source;  // the prepared clone to swap in (0 none)
    UID clone;   // a further copy moved with it (0 none)
};

// One placement of an asset: the item it was placed into with its page,
// crop and transparent-background settings, how many uses it serves, the
// copy made for its further uses (with the copy's flags in `flag`), and the
// items that stand for it, one pair per use.
struct AssetPlacement {
    int16_t flag = 0;
    std::vector<AssetUsePair> pairs;
    UID item = kInvalidUID;    // the placed copy
    UID source = kInvalidUID;  // the linked item it was placed for
    int32_t page = 0;
    int32_t crop = 0;
    int16_t transparent = 0;
    int32_t useCount = 0;
    UID copy = kInvalidUID;  // 0 until a second use asks for one
};

struct AssetRecord {
    std::string path;      // the file's path as recorded (UTF-8)
    std::string data;      // the data text that named it (UTF-8)
    std::string status;    // "OK", "Missing", "MISSING", ... as stored or checked
    int32_t fileType = 0;  // AssetFileType
    std::string resolved;  // the local file the asset check found (UTF-8)
    std::vector<AssetPlacement> uses;
};

struct PreflightClone {
    int32_t assetIndex = -1;
    int32_t useIndex = -1;
    int32_t pairIndex = -1;
    int32_t page = 0;
    int32_t crop = 0;
    int16_t transparent = 0;
    int32_t useCount = 0;
};

struct PreflightCloneObject {
    UID item;
    UID placedCopy;  // 0 when none
    std::vector<PreflightClone> entries;
};

std::vector<AssetRecord>& AssetUseList();
std::vector<PreflightCloneObject>& PreflightCloneObjects();

// Frees every asset record and clone entry; both counts become 0.
void FreePreflightTables();
