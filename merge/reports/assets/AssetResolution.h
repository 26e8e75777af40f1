// Turning a record's data text into a local file: a full path, a "./" path
// (against the document's folder), a bare name searched for in the search
// folders, a master spread of that name, or an http(s) URL (HttpAssets.h).
// While collecting, every outcome is recorded in the asset list under the
// data text as it came, so a text is searched for only once.
//
// Every file handed out is given by its canonical path and is a regular
// file: folders, devices and links to nothing are never found. A "./" path
// must stay inside the document's folder once links and ".." are resolved.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "UIDRef.h"

struct AssetLocation;

inline constexpr int32_t kAssetDataTextSize = 1024;

// HTTP modes of ResolveAssetFile.
inline constexpr int32_t kHttpModeNone = -1;  // URLs are not handled
inline constexpr int32_t kHttpModeTest = 0;   // only test that the URL answers

struct AssetRequest {
    UIDRef document;              // whose folder and master spreads are used
    char* dataText = nullptr;     // at least 1,024 bytes; "./" texts are rewritten
    int16_t dataEncoding = 0;     // 1: UTF-8, else the platform encoding
    const char* callerFolder = nullptr;  // required (may be empty)
    bool callerSubfolders = false;
    bool masterSpreads = false;   // also look for a master spread of that name
    bool collect = false;         // record in the asset list
    bool barcodeFile = false;
    int32_t httpMode = kHttpModeNone;  // -1 none, 0 test only, else download
    // For the bus services: a file outside the search roots (document,
    // label, caller's and global folders, "HTTP-ASSETS") is not handed out.
    bool confineToSearchRoots = false;
};

struct AssetAnswer {
    char* path = nullptr;          // 1,024 bytes, required: the file (UTF-8)
    uint8_t* found = nullptr;      // set to 0 first
    int32_t* fileType = nullptr;   // may be null
    AssetLocation* location = nullptr;  // the HTTP outcome; may be null
    int32_t* assetIndex = nullptr;      // may be null
};

// Returns a non-zero `status` unchanged, else 0; whether a file was found
// is told by the found flag. Missing data text, caller's folder or output
// buffer, or an empty data text, return 0 at once.
int16_t ResolveAssetFile(const AssetRequest& request, const AssetAnswer& answer, int16_t status);

// Looks for `name` in `folder` and, with `subfolders`, in every folder
// below it (depth first, sorted by name, never through a symbolic link);
// the first regular file wins. Unreadable folders end the walk quietly.
// Returns 0.
int16_t FindFileInFolder(const std::string& name, const std::string& folder, bool subfolders, IDFile* file,
                         uint8_t* found);
