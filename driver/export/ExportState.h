// ExportState: what the driver's export steps share with the host hooks
// they run under (print set-up, draw handler, PDF export and form-XObject
// providers, PostScript insertion): set by a step right before it calls the
// host, cleared when the host call returns, on every path.
//
// Every hook tests `active` first and stays out of the way without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIDList.h"

class IPDFPreparation;
class PDFFormXObjectRegistry;

struct ExportState {
    int16_t active = 0;             // the export-active flag
    int16_t passMode = 0;           // 1 the settings pass, 0 the PDF export and the PostScript print
    std::string outputFile;         // the file the host must write
    std::vector<int32_t> pageList;  // the job page list: working-document page indices
    // The page-filter item list: the items that may be drawn; empty draws
    // everything.
    UIDList filterItems;
    bool pageSetList = false;
    bool pdfVT = false;             // PDF export: reusable objects on
    bool keepOutputFile = false;    // PostScript print
    // PostScript print of a record range: the print set-up hooks merge the
    // records between its pages, as the PDF export provider does.
    bool mergeRecords = false;
    int16_t inProgress = 0;         // export-in-progress indicator
    int16_t cancelled = 0;          // export-cancelled indicator
    int16_t stopped = 0;            // the export's stopped flag (the provider's last page came)
    // PostScript print, by page number in print order (from 1): 0 when the
    // page is omitted (its setup skips it), and its no-markers flag (no
    // shape messages on it). Pages beyond either list are printed with
    // markers.
    std::vector<uint8_t> pagePrintFlags;
    std::vector<uint8_t> pageNoMarkers;
};
ExportState& GetExportState();

// Sets the state for one host call and clears it when it goes.
class ExportStateScope {
public:
    ExportStateScope(const std::vector<int32_t>& pages, const std::string& file, bool pageSetList);
    ~ExportStateScope();
    ExportStateScope(const ExportStateScope&) = delete;
    ExportStateScope& operator=(const ExportStateScope&) = delete;
};

// The job-long objects of the PDF exports: the PDF/VT preparation object
// (obtained by the first PDF/VT export, one reference held) and the
// form-XObject registry. Both go at the end of the job.
struct ExportJobObjects {
    IPDFPreparation* preparation = nullptr;
    PDFFormXObjectRegistry* registry = nullptr;
};
ExportJobObjects& GetExportJobObjects();
PDFFormXObjectRegistry& JobFormRegistry();
void ReleaseExportJobObjects();

// Empties the export providers' tables and prepares n empty per-page
// entries.
void FreeJobTables(int32_t n);
// Empties the driver's list of page-item texts (PostScript insertion).
void ClearItemList();
std::vector<std::string>& ItemTextList();
