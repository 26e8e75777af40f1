/*
 * Keeps the last export's page results in one function-local static.
 */
#include "ExportedPages.h"

ExportedPages& GetExportedPages() {
    static ExportedPages pages;
    return pages;
}

void ResetExportedPages() { GetExportedPages() = ExportedPages{}; }
