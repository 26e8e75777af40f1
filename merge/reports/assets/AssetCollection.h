// Asset collection: every file of the asset list is copied into the folder
// of an XML log that records what happened to each, HTTP assets that were
// only tested are fetched first, and each asset can be verified by placing
// it into the probe document.
//
// The log ("assets log") is UTF-8 with LF line ends, creator 'VnXt' and
// type 'TEXT':
//   <?xml version="1.0" encoding="UTF-8"?>
//   <assets>
//   TAB<asset name="..." src="..." dest="..." status="OK|MISSING|IOERROR"></asset>
//   </assets>
// Attribute values carry &, < and " as entities, TAB, LF and CR as
// character references, and any other control character or invalid UTF-8
// as U+FFFD, so the log is always well-formed XML.
//
// Copies never overwrite one another: the first asset of a file name keeps
// it, a later asset of the same name from another source path gets
// "name-2.ext", "name-3.ext", ... (the log's own name is never given out),
// and the same source path again reuses its destination. An asset that
// already lies at its destination is not copied onto itself. Main thread
// only.
#pragma once

#include <cstdint>

#include "PMString.h"

// Failure of CollectAssets.
inline constexpr int16_t kCollectAssetsFailed = static_cast<int16_t>(0xFFFF);

// `logPath` UTF-8 (null or empty: no log and no copies; the HTTP download
// and the verification still run); `httpMode` for the download of tested
// HTTP assets (0 tests again, any other value downloads); `verify` places
// each asset; `progressKind` goes to the progress window as it opens.
// Returns 0, or kCollectAssetsFailed when the log cannot be created, opened
// or written (its head or any later line; a later failure lets the run
// finish first). Also 0xFFFF when a folder, link or anything but a regular
// file stands at the log path: only a regular file is replaced.
int16_t CollectAssets(const char* logPath, int32_t httpMode, int16_t verify, uint8_t progressKind);

// Writes one log line (see above) to the open descriptor; `copyResult` 0 is
// a successful copy. An empty `path` is logged as MISSING with empty src
// and dest. Returns the write status.
int16_t WriteAssetXmlLine(int16_t descriptor, const PMString& dataText, const PMString& path,
                          const PMString& destination, int32_t copyResult);

// The value as the log writes it inside double quotes (see above).
std::string EscapeAssetXmlValue(const std::string& utf8);

// Installs CollectAssets as the end of a bus-started preflight run.
void InstallAssetCollectionHook();
