// ExportedPages: what a driver PDF export leaves for the finishing of its
// file: whether the export wrote any page, and the pages the post-processing
// must know about (pages to remove afterwards, or every page with its name
// text when each page set becomes a file of its own).
//
// Contract: the export provider empties the list at the begin of every
// export and appends one entry per listed page in export order (ascending
// page numbers); the list and the flag stay as the last export left them
// until the next export begins or the job ends (ResetExportedPages). Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ExportedPageEntry {
    int32_t pageNumber = 0;    // the page's number in the exported PDF, from 1
    int16_t omitted = 0;       // 1: remove the page from the PDF afterwards
    int32_t pageSetIndex = 0;  // page sets printed so far in the job
    int32_t batchOffset = 0;   // the job's running total of output units at the last finished batch
    std::string nameText;      // the batch's name text; empty when there is none
};

struct ExportedPages {
    // The export-produced-output flag: the last export wrote at least one page.
    bool producedOutput = false;
    // The last export's page list.
    std::vector<ExportedPageEntry> pages;
};

ExportedPages& GetExportedPages();
void ResetExportedPages();
