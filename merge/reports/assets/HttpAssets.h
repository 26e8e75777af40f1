// HTTP assets: a record's http or https URL is downloaded once, through the
// administrator's download service, into the folder "HTTP-ASSETS" of the
// document's folder, and used from there on every later resolution (a file
// that is there is never refreshed).
//
// The local file is named here, never taken from the URL as it stands: the
// URL's last path segment reduced to letters, digits, '.', '-' and '_' (at
// most 100 bytes, its extension kept at the end), with '-' and the first 16
// hex digits of the SHA-256 of the whole URL before the extension, so two
// URLs never share a file and no name leaves the folder. A file counts only
// when it is a regular file at exactly that place: a symbolic link or
// anything the download left elsewhere is not used. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"
#include "UIDRef.h"

struct AssetLocation;

inline constexpr const char* kHttpAssetsFolderName = "HTTP-ASSETS";

// The local file name of `url` (see above).
std::string HttpAssetFileName(const std::string& url);
// Each space of the URL as "%20".
std::string EncodeUrlSpaces(const std::string& url);
// True when `file` is a regular file whose canonical path is `file` inside
// the canonical `folder`, so neither a link nor a ".." leads elsewhere.
bool IsHttpAssetFilePresent(const IDFile& folder, const IDFile& file);

// Downloads (httpMode not 0) or only tests (httpMode 0) the URL. A file
// already present is used as it is and nothing is requested. On success of
// a download `outPath` (1,024 bytes) receives the local path. `location`
// (may be null) receives the outcome; a failed request leaves no file.
void DownloadAssetFile(const std::string& url, const IDFile& folder, const IDFile& localFile, bool present,
                       int32_t httpMode, char* outPath, AssetLocation* location);

// The HTTP branch of the asset resolution for the data text `key` (the
// URL as it came). Collecting: an asset already recorded is answered from
// the list (an empty path means known missing) and a new one is recorded
// with its outcome. Sets `found` and `fileType` when `outPath` holds a
// local file.
void ResolveHttpAsset(const UIDRef& document, const char* key, const std::string& url, int16_t dataEncoding,
                      bool collect, int32_t httpMode, char* outPath, uint8_t* found, int32_t* fileType,
                      AssetLocation* location, int32_t* assetIndex);
