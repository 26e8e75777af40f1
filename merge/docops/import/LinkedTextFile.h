// The text file a text link names: found through the asset resolver, read
// through the text filter, and asked for when it is missing.
#pragma once

#include <cstdint>
#include <string>

#include "IDataBase.h"
#include "PMString.h"
#include "records/definitions/RecordDefinition.h"

// The file a text link's value names, found the way a picture is
// (AssetResolution.h: a full path, a "./" path against the document's
// folder, a name in the definition's search folder, an http(s) URL through
// the asset fetcher) and recorded in the job's asset list: 0 with the local
// path (UTF-8) in `resolved`, else 1. `assetIndex` (may be null) gets the
// entry's number in the asset list, -1 when none.
int16_t ResolveLinkedTextFile(const std::string& name, IDataBase* database, const RecordDefinition* definition,
                              std::string* resolved, int32_t* assetIndex);

// 0 when the file was found (and, unless locateOnly, read into `text`), 1
// when it was not found or not read. The name is made a path of at most
// 1,024 bytes (pathStyle 1: UTF-8; otherwise the platform encoding); a
// longer one is not found. A missing file is asked for (message 90, the
// name as "^1") when the missing-file prompt preference is on, askFlag is
// null or non-zero and alerts may be shown: Choose File reads the chosen
// file instead, Abort sets abortFlag, No Prompt clears askFlag. `assetIndex`
// (may be null) as ResolveLinkedTextFile gives it.
int16_t LoadLinkedTextFile(const PMString& fileName, IDataBase* database, int16_t pathStyle, int16_t locateOnly,
                           const RecordDefinition* recordDefinition, const uint8_t* recordLabel, int16_t* askFlag,
                           void* searchContext, void* searchContext2, int16_t* abortFlag, PMString* text,
                           int32_t* assetIndex = nullptr);
