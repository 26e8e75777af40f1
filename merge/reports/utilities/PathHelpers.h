// Path and file helpers the merge side shares: Windows drive-letter paths
// in record data, and reading a small text file whole.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"

// 1 when `path` begins with a letter followed by ":\" (`separator`, may be
// null, then becomes '\'); 0 otherwise.
int16_t IsDriveLetterPath(const char* path, char* separator);

// Reads the file whole as 8-bit text; the text ends at the first zero byte.
// An empty or unreadable file, or one that cannot be held, gives an empty
// text.
void ReadFileToString(PMString* text, const IDFile& file);
