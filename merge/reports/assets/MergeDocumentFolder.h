// The folder a merge resolves "./" paths and keeps its HTTP assets in: the
// folder of the document file the current output job works on when one is
// set (the user's document, while a working copy is open), else the folder
// of the document's own file. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIDRef.h"

// Writes the folder with a trailing separator into `buffer` (`size` bytes
// with the zero); empty when the document has no file or the folder does
// not fit. Returns 0.
int16_t GetMergeDocumentFolder(const UIDRef& document, char* buffer, int32_t size);
// The same folder without the trailing separator; empty when none.
std::string MergeDocumentFolderPath(const UIDRef& document);
