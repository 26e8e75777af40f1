// The preflight report: for every use of every asset of the last preflight
// run, the asset's data text, its status and where it was found, as a
// tab-separated text file (written at the end of a preflight started over
// the module bus, or to a file the user picks from dialog 299), and the
// preflight run before a merge that ends in dialog 299.
//
// Encodings (the save chooser's filter index): 0 "ASCII", the platform code
// page (Mac Roman); 1 "UTF-8"; 2 "UTF-8 BOM", EF BB BF and UTF-8; any other
// index as 0. TAB, CR and LF inside values are written as spaces. Files are
// replaced through a temporary file, so a failed write leaves none half
// written. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"
#include "UIDRef.h"

// Appends one line per row of the asset-use view (translated names) to
// `text`: data text, status, path or data text with " [message]" when an
// HTTP request was made, TAB-separated, each ended by the line-end text.
void BuildPreflightReportText(PMString* text);
// The header line and the rows.
PMString PreflightReportText();
// The report's bytes in encoding `index`; -1 when the UTF-8 text cannot be
// allocated (`bytes` is then empty), else 0.
int16_t EncodePreflightReport(const PMString& text, int16_t index, std::string* bytes);

// Builds and writes the report to `path` (UTF-8); answers the incoming
// status when it is not 0, else 72 when the file cannot be created,
// 73 when it cannot be put in place, -1 without memory for the UTF-8 text,
// -6 when the write fails, else 0.
int16_t WritePreflightReport(const std::string& path, int16_t status, int16_t index);
// The end of a bus-started preflight run: replaces the file at `path`
// (a C text, UTF-8) with the report in encoding `index`. Failures leave no
// file and are not reported.
void WritePreflightReportFile(const char* path, int16_t index);
// Asks for a file and an encoding and writes the report there: "UTF-8" is
// preselected when the current record definition's data file is UTF-8.
// Cancel answers the incoming status; else WritePreflightReport's result,
// `saved` (may be null) set when a file was written.
int16_t SavePreflightReport(uint8_t* saved, int16_t status);

// Test switch: the UTF-8 text's allocation fails.
bool& PreflightReportAllocationFails();

// Installs the report file writer as the end of a bus-started preflight
// run.
void InstallPreflightReport();
