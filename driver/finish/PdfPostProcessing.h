// PdfPostProcessing: reworking a job's temporary PDF once it is written:
// the omitted pages removed, or one PDF per page set extracted.
//
// Contract: both read the source PDF and leave it as it is; every file they
// write gets the producer "Corvane Pro", goes through a temporary file and
// a rename, and is complete or absent. Errors are shown as the job's
// alerts. The PDF document they open is released on every path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ExportedPages.h"

inline constexpr const char* kPdfProducerText = "Corvane Pro";

// Removes the omitted entries' pages from `sourcePath` and writes the result
// as `outputName` in the source's folder. An entry past the last page is
// reported and skipped. 0 success, -1 failure.
int RemoveOmittedPages(const std::string& sourcePath, const std::vector<ExportedPageEntry>& pages,
                       int32_t pagesPerPageSet, bool buildDocumentParts, int32_t extraGStateFlags,
                       const std::string& outputName);

// Writes one PDF per page set of `pages` (omitted entries skipped; a page
// set without a kept page gives no file). Each file closed is listed in the
// job's files-written report and counted. 0 success, -1 failure.
int16_t ExtractPagesToFiles(const std::string& sourcePath, const std::vector<ExportedPageEntry>& pages);

// The path of one extracted file: the name text when there is one, else
// the merge plug-in's output name from the two numbers; in the job folder
// when the job keeps its output there, else in "TempFiles". A single name
// inside that folder, unique, ending ".pdf"; empty when none can be made.
std::string MakeExtractedFilePath(int32_t first, int32_t second, const std::string& nameText);
