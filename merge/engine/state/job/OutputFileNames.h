// The work folders and output file names that the drivers ask for.
//
// Output names are built from driver and data text: every part (the
// separator, both parts, the incoming name, the extension) loses path
// separators, a leading drive letter, "..", control and reserved
// characters before it is joined, so a name never leaves its folder.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "strings/PStr255.h"

// `name` in and out (length-prefixed); null returns 1. Adds the separator
// and parts by the preferences' separator mode (1 before the name, 2 after
// it), then with a non-zero `formatCode` the extension of the first entry
// of the extension table whose code is `formatCode` or 0 (at most 5
// characters of it): 0 then, 1 when no entry matched. Cut to 255 bytes.
int16_t MakeOutputFileName(int32_t formatCode, const PStr255 partA, const PStr255 partB, PStr255 name);

// One part of a file name, made harmless (see above).
std::string CleanFileNamePart(std::string_view part);

// The platform path of the plug-in data folder `name` as a new C string in
// pointer memory (the caller's, DisposePtr); -1 when memory fails, 1 for a
// name that is not one plain folder name.
int16_t GetTempFilesPath(const char* name, char** out);

// Empties the plug-in data folder `name` (one plain folder name), keeping
// the folder. Links inside are removed, never followed; a folder that
// resolves outside the maker folder is refused. 0, or 1 when refused or a
// removal failed.
int16_t ClearPlugInDataFolder(const char* name);
