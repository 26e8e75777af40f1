// ExportedPagesSeam: the page list and the export-produced-output flag that
// the record-range export leaves for the finishing of its file.
//
// Owner: [record range export] (driver/export/ExportedPages.h). When that
// header is on the include path it is used as it stands; until then this
// stand-in gives the same names, so the finishing code and its tests do
// not change when the owner arrives. Remove this header once it has.
#pragma once

#if __has_include("ExportedPages.h")
#include "ExportedPages.h"
#else
#include <cstdint>
#include <string>
#include <vector>

struct ExportedPageEntry {
    int32_t pageNumber = 0;    // 1-based page of the exported PDF
    int16_t omitted = 0;       // non-zero: remove or skip the page
    int32_t pageSetIndex = 0;  // the page set the page belongs to
    int32_t batchOffset = 0;
    std::string nameText;      // the file name from name boxes; may be empty
};

struct ExportedPages {
    bool producedOutput = false;
    std::vector<ExportedPageEntry> pages;
};

inline ExportedPages& GetExportedPages() {
    static ExportedPages pages;
    return pages;
}
inline void ResetExportedPages() { GetExportedPages() = ExportedPages{}; }
#endif
