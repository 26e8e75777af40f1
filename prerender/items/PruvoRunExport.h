// Exporting one run of a page's static items to an EPS file and making the
// frame that stands for it: the EPS file names, the host's export
// preferences (saved at the start of a pass, set for each page, restored at
// its end), the export with only the run drawn, and the new frame on the
// merge layer over the page grown by the pass's margins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIDList.h"
#include "UIDRef.h"

// The document's name cut before its last point, every character outside
// 0-9, A-Z and a-z replaced by "-", at most 18 characters.
std::string MakeDocumentStem(const std::string& name);
// The folder of the document's file (the merge plug-in's temporary folder
// for a document never saved), without a trailing separator.
std::string OptimizerFileFolder(const UIDRef& document);
// "vdp_" + stem + "_" + the counter as four digits + ".eps" in `folder`.
// The counter starts at 1 for every pass and passes over names that exist
// already, so a file an earlier pass (or another document with the same
// stem) left linked from a frame is never overwritten.
std::string MakeOptimizerTempFileName(const std::string& folder, const std::string& stem, int32_t* counter);
// settings base / "Brenmoor" / "Corvane" / "TempFiles"; 0.
int32_t GetOptimizerTempFolder(std::string* folder);

void SaveExportPreferences();
void RestoreExportPreferences();
// The page's export preferences from the pass's settings; 0 or the error.
int32_t PrepareExportPreferences(int32_t pageIndex);

// Exports the run (items `first` to `last` and everything drawn with them)
// of the page into the next EPS file. 0 with `path`, or the export's error
// with `error` in words; a cancelled export sets `cancel`.
int32_t ExportRunToFile(const UIDRef& document, int32_t pageIndex, const UIDList& run, int32_t first, int32_t last,
                        int32_t pageKind, int32_t masterIndex, const std::string& file, uint8_t* cancel,
                        std::string* error);

// The run's frame on the merge layer of the page's spread: empty, or with
// the EPS file placed into it. Null when the page or its spread is missing.
UIDRef PlaceRunFrame(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex);
UIDRef PlaceRunFile(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex,
                    const std::string& path);
// Fill and stroke "None", stroke weight 0. 0 or the command's error.
int32_t ClearFrameFillAndStroke(const UIDRef& frame);
