// PPMLObjectExport: the object files of a PPML job: a run of static items
// of a page, or one variable item, exported through the host's EPS export
// (or PDF export, for the PDF element format) with only the listed items
// drawn, or a pre-rendered file copied.
//
// Object names are unique per job: a name another file already has is
// passed over, never deleted. An export that fails adds no mark: the job
// gets an export error and is cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "PPMLPageItems.h"
#include "PPMLPageModel.h"
#include "UIDList.h"
#include "UIDRef.h"

struct PPMLObjectNames {
    std::string folder;       // the output folder, or the temporary-files folder
    std::string baseName;     // the base job name (platform bytes)
    uint32_t startTime = 0;   // the job's start
    bool asPDF = false;       // element format PDF
    bool zip = false;
};

// A fresh object-file path of kind 1 ("_O", a run) or 2 ("_P", one item),
// ending ".pdf" or ".eps", or `extension` (without its dot) when given.
std::string MakeObjectFilePath(const PPMLObjectNames& names, int32_t kind, const std::string& extension = {});

// Exports page `pageIndex` of the document, as EPS or as PDF, with only
// `items` drawn. 0, or 1 with `error` when the export failed.
int16_t ExportItemsWithHost(const UIDRef& document, int32_t pageIndex, const UIDList& items, bool asPDF,
                            const std::string& file, std::string* error);

struct PPMLExportResult {
    bool exported = false;    // false: nothing to do (last < first) or failed
    int32_t markIndex = -1;
    uint8_t cancel = 0;       // the job must cancel: the export failed
    std::string error;        // why, in words
};
// Items first..last of the list as one object file, and a mark for it.
PPMLExportResult ExportItemsToObjectFile(const UIDRef& document, int32_t pageIndex, const UIDList& itemList,
                                         int32_t first, int32_t last, int32_t kind, int32_t pageRecordIndex,
                                         const PPMLObjectNames& names, PPMLPageModel& model);
// A file copied to a fresh kind-2 object file, and a mark for it.
PPMLExportResult CopyToObjectFile(const std::string& sourcePath, int32_t pageRecordIndex,
                                  const PPMLObjectNames& names, PPMLPageModel& model);
