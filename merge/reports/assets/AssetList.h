// The asset list: every file a record's data text named while the merge
// collected assets, keyed by that data text (letter case ignored), in the
// order the texts first came. Entries are only appended; ClearAssetList
// empties the whole list. An asset's index is its position. The preflight
// report, the asset collection and the bus queries read it.
//
// Results are 16-bit, 1 for "found". Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"

// The outcome of fetching or verifying an asset's file.
struct AssetLocation {
    // -1 when no HTTP request was made; else the HTTP status of the last
    // request, or the transfer error number when the transfer failed.
    int32_t code = -1;
    PMString message;  // "HTTP STATUS: OK", "HTTP STATUS: Error 404", "cURL ERROR: ..."
    IDFile file;       // the local file the request wrote
    // 0 not verified, 1 verified (placed without error), 2 damaged.
    int32_t status = 0;
};

// File types of an asset.
enum AssetFileType : int32_t {
    kAssetGenericFile = 0,
    kAssetDocumentFile = 1,  // an item-group file or a document (".ty", ".indd")
    kAssetMasterSpread = 2,  // a master spread of the document named like the file
    kAssetBarcodeFile = 3,   // a linear bar-code file
};

struct AssetEntry {
    PMString dataText;  // the key
    PMString path;      // full path of the local file; empty when not found
    int32_t fileType = kAssetGenericFile;
    int16_t dataEncoding = 0;  // 1 when the data text came as UTF-8; passed along
    AssetLocation location;
};

// Finds the entry whose data text equals `dataText` ignoring case. Found:
// its path is replaced, and its location when one is given; type and
// encoding stay. Otherwise a new entry is appended (location code -1 and
// status 0 when none is given). `index` (may be null) receives the entry's
// index. Returns 1 when an entry was found, else 0.
int16_t AddAsset(const PMString& dataText, const PMString& path, int16_t dataEncoding, int32_t fileType,
                 const AssetLocation* location, int32_t* index);
// The same with the data as a C text (UTF-8 when `dataEncoding` is 1, else
// the platform encoding) and the path as UTF-8.
int16_t AddAssetByName(const char* data, const char* utf8Path, int16_t dataEncoding, int32_t fileType,
                       const AssetLocation* location, int32_t* index);
// 1 and the entry's path as UTF-8 in `pathBuffer` (1,024 bytes, cut to fit
// on a character boundary) when an entry has the data text (ignoring case);
// else 0. The other outs may be null.
int16_t FindAsset(const char* data, char* pathBuffer, int16_t dataEncoding, int32_t* fileType,
                  AssetLocation* location, int32_t* index);
inline constexpr int32_t kAssetPathBufferSize = 1024;
// 1 and the entry's fields, or 0 past the end. Outs may be null.
int16_t GetNthAsset(int32_t index, PMString* dataText, PMString* path, int16_t* dataEncoding, int32_t* fileType,
                    AssetLocation* location);
// GetNthAsset plus the translated name of the file type; output texts are
// emptied first.
int16_t GetAssetRow(int32_t index, PMString* dataText, PMString* fileTypeName, PMString* path,
                    AssetLocation* location);
// The message key of a file type's name ("Strichel" for any type not 0..2).
const char* AssetFileTypeKey(int32_t fileType);
// An entry is found when its path is not empty and its status is not 2
// (damaged); every other entry is missing. Outs may be null.
void CountAssets(int32_t* found, int32_t* missing);
int32_t AssetCount();
void ClearAssetList();
// Verifies every asset that has a path by placing it into the scratch
// document: status 1 when it placed, 2 otherwise. Shows the progress window.
void VerifyAssets();
// The same for the asset at `index` alone (nothing without a path); the
// scratch document stays open.
void VerifyNthAsset(int32_t index);
