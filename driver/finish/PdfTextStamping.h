// PdfTextStamping: text stamped onto pages of an existing PDF as an outside
// client's JSON job describes it (bus selector 1295 of the PDF build).
//
// Contract:
// - The input must be an existing regular file that starts with "%PDF-";
//   the output (empty: the input itself) must not be a directory and must
//   lie inside the input's folder, the client's output folder or the merge
//   plug-in's "TempFiles" folder. Paths are made canonical first.
// - The job is JSON of at most 1 MiB with at most 10,000 text items. A job
//   that does not parse, lacks "version" or "text", or is not version 1 is
//   refused with -1 and no file is touched.
// - The result is written to a temporary file and renamed over the output,
//   so the output is either the old file or the complete new one.
// - 0 success, -1 failure; problems are shown as driver alerts.
#pragma once

#include <cstdint>
#include <string>

int16_t KVTModifyPDFFile(const char* inputPath, const char* jsonText, const char* outputPath);
