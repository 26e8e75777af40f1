// DriverDocumentFiles: what output naming takes from the job's document
// file: its folder and its base name.
//
// The job document is the record's target document. A document never saved
// has no file; the host keeps no recovery file that could stand in for it.
#pragma once

#include <string>

#include "PMString.h"

// The folder of the job document's file, with a trailing separator; `path`
// is left unchanged (and false returned) when the document has no file.
bool GetJobDocumentFolderPath(std::string& path);
// The automation client's output name when the job is automated and that
// name is set; else the base name (no folder, no extension) of the job
// document's file; empty when it has none. Never translated.
void GetDocumentBaseName(PMString& name);
