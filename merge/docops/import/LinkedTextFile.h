// The text file a text link names: found through the asset resolver, read
// through the text filter, and asked for when it is missing.
#pragma once

#include <cstdint>
#include <string>

#include "IDataBase.h"
#include "PMString.h"
#include "records/definitions/RecordDefinition.h"

// The asset resolver: 0 with the file's local path (UTF-8) in `resolved`,
// else non-zero. Record values are outside input, so a name is found only
// by the resolver's rules. Until the asset resolution installs itself, the
// stand-in below answers.
using ResolveAssetFileProc = int16_t (*)(const std::string& name, const RecordDefinition* definition,
                                         std::string* resolved);
extern ResolveAssetFileProc ResolveAssetFileHook;
// The stand-in: a plain local path naming an existing regular file; URLs,
// NUL bytes and anything else are not found.
int16_t ResolveLocalAssetFile(const std::string& name, const RecordDefinition* definition, std::string* resolved);

// 0 when the file was found (and, unless locateOnly, read into `text`), 1
// when it was not found or not read. The name is made a path of at most
// 1,024 bytes (pathStyle 1: UTF-8; otherwise the platform encoding); a
// longer one is not found. A missing file is asked for (message 90, the
// name as "^1") when the missing-file prompt preference is on, askFlag is
// null or non-zero and alerts may be shown: Choose File reads the chosen
// file instead, Abort sets abortFlag, No Prompt clears askFlag.
int16_t LoadLinkedTextFile(const PMString& fileName, IDataBase* database, int16_t pathStyle, int16_t locateOnly,
                           const RecordDefinition* recordDefinition, const uint8_t* recordLabel, int16_t* askFlag,
                           void* searchContext, void* searchContext2, int16_t* abortFlag, PMString* text);
