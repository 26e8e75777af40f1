// RecordRangeExport: one group of page sets of the merged working document
// becomes one PDF export or one PostScript print. The page list repeats the
// document's pages once per record and copy; the driver's providers merge
// the records while the host writes.
//
// Every entry sets the export state for its host call and clears it on
// every path (ExportState.h). Out `cancel` is 1 when the run was cancelled;
// the job turns it into its own cancel. A run that failed fails the job
// instead (FailJob, JobWork.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIDList.h"
#include "UIDRef.h"

class ICommand;

// The page list of n page sets from the job's batch position: per page set
// its copies entry (below 1: skipped; no copies list: 1) times the pages
// p·c .. p·c + p − 1, c wrapping to 0 at the records the document holds.
std::vector<int32_t> BuildRecordPageList(int32_t pageSets, int32_t firstPageSet, int32_t position,
                                         int32_t pagesPerSet, int32_t documentPages);

// State 19 and 24.
void ExportRecordsToPDF(int32_t pageSets, const std::string& tempPath, bool pageSetList, uint8_t* cancel);
void PrintRecordsToPostScript(int32_t pageSets, bool keepFile, const std::string& tempPath, bool pageSetList,
                              uint8_t* cancel);

// 1 in `result` when the run was cancelled or failed; a failure says why in
// `failure` ("cannot write FILE: REASON"), left empty for a cancel.
void ExportPagesToPDF(const UIDRef& document, const std::vector<int32_t>& pages, const std::string& file,
                      bool pageSetList, bool showProgress, bool pdfVT, int16_t* result,
                      std::string* failure = nullptr);
void PrintPagesToPostScript(const UIDRef& document, const std::vector<int32_t>& pages, const std::string& file,
                            bool pageSetList, bool keepFile, bool showDialogs, int16_t* result,
                            std::string* failure = nullptr);

// The host's PDF export of a list of page items (the PDF/VT preparation):
// 1 and `count` + 1 on success, else 0 with why in `failure`.
int16_t ExportUIDListToPDF(int32_t* count, const UIDRef& document, const UIDList& items, const std::string& file,
                           std::string* failure = nullptr);
