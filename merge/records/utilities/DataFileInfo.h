// Names, paths and the record count of the current definition's data file,
// as the keyword links, dialogs and bus replies show them. Nothing is given
// when there is no current definition or it names no data file. Main thread
// only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"
#include "strings/PStr255.h"

// A module source gives its data-source name; a file source its file's name
// and, when `fullPath` is given, its full path.
void GetDataFilePath(PMString* name, PMString* fullPath);
void GetDataFilePathPString(uint8_t* name);
// The name without its extension.
void GetDataFileBaseName(uint8_t* name);
// The path for display, or the text of "0x1B9E00kVNCVDefaultNoneString".
void GetDataFileDisplayPath(PMString* text);

// The text encoding of a source: a module source's definition data type (2
// reads as 1), a file source's open file's; 0, or 362 when neither is known.
int16_t GetDataSourceTextEncoding(const RecordDefinition* definition, const DataSource* source, int16_t* encoding);
// The maker folder's "Corvane" / "Index Files" folder, each made when missing.
IDFile EnsureIndexFilesFolder(IDFile* folder);

// `count` with "," between groups of three digits; empty for 0.
PMString FormatRecordCount(int32_t count);
// The current source's record count (less one when the first record is
// skipped), formatted; with `withMessage` inside the record-count message.
// Empty when the count is 0 or no source opens.
void FormatRecordCountDisplay(PMString* text, bool withMessage);
