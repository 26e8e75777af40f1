// The host's text import filters as the merge uses them: their indexes in
// the host's list of import providers (looked up once, on first use), and
// reading a text file through the text filter.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDataBase.h"
#include "IImportProvider.h"
#include "PMString.h"
#include "text/ScratchStoryImport.h"  // the host's list of import providers

// The index of the first import provider offering a format named
// `filterName`; when none does, of the last offering "Text Import Filter";
// when none does either (or there is no registry), 6.
int32_t FindTextImportFilter(const char* filterName);

// The indexes of "RTF Import Filter", "InDesign Tagged Text" and "Text
// Import Filter", looked up on first use and kept while the plug-in runs.
int32_t RtfImportFilterIndex();
int32_t TaggedTextImportFilterIndex();
int32_t TextImportFilterIndex();


// Reads the file with the text filter into a new story of `database`,
// copies its text (its final mark left out) into `text` and deletes the
// story. 0, or 1 when the file, the registry, the provider or the story is
// missing.
int16_t ImportTextFile(const IDFile& file, IDataBase* database, PMString* text);
