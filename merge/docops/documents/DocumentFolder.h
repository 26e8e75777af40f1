// The folder of a document's file, as a C string for the callers that join
// relative file names to it.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

// Writes the folder of `file`, with a trailing separator, into `buffer`
// (room for `size` bytes, the terminating zero included). An empty file or
// a folder that does not fit whole gives an empty text: a cut path would
// name another folder. Returns 0.
int16_t GetFileFolderPath(const IDFile& file, char* buffer, int32_t size);
// The same for the document's file; empty for a missing document or one
// never saved.
int16_t GetDocumentFolderPath(const UIDRef& document, char* buffer, int32_t size);
