// The merge report file of a run: opened once by the merge engine, a head
// for the placeholder list (type 1), then per merged document a section
// (document line, error lines, placeholder list) or the data export (types
// 2 and 3), an optional section of the data keys no placeholder used, and
// closed at the end of the run.
//
// The file is written through the host's atomic writer: an old file of the
// chosen name stays whole until CloseReportFile puts the finished report in
// its place. Lines end in CR LF, columns are separated by TAB; texts are
// written in the platform encoding. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reports/linkreport/VarLinkReport.h"

// Beside the report files' own kReportFileCreateFailed (72, 'H') and
// kReportFileOpenFailed (73, 'I'):
inline constexpr int16_t kMergeReportWriteFailed = 74;
inline constexpr int16_t kUnassignedKeysWriteFailed = 142;

// When the report was asked for this run (the merge state's report flag):
// takes `reportType`, asks for the file and writes the head (type 1) or the
// byte-order mark (types 2 and 3, with `reportWriteBOM`). 0 with
// *cancelled 1 when the user cancelled the chooser; 72, 73, 74 as above.
int16_t OpenMergeReport(int16_t* cancelled);
// The chooser and the file, without the head.
int16_t ChooseMergeReportFile(int16_t* cancelled, int16_t status);
// After each document: its section (type 1) or its data export (2, 3).
// `mergeResult` is negative when the document was not merged; `errorNumber`
// 0 for none, with `detail` (length-prefixed, may be null) beside it.
int16_t WritePlaceholderReport(int32_t mergeResult, int32_t errorNumber, const uint8_t* detail,
                               const uint8_t* definitionName, const uint8_t* documentName);
int16_t WriteUnassignedKeysReport(int16_t status);
// Puts the written report in place and forgets it; 73 when that fails (the
// old file, if any, stays), else 0. Nothing without an open file.
int16_t CloseReportFile();
bool IsMergeReportOpen();
// The chosen file's path (UTF-8), empty when none is open.
const std::string& MergeReportPath();

// Appends bytes to the open report; `failCode` when the write fails or is
// short (or no file is open).
int16_t WriteMergeReportBytes(const void* bytes, std::size_t length, int16_t failCode);
// Shows the progress (text key, percentage of `done` in `total`) when it
// moved 10 points or more since last shown.
void UpdateReportProgress(const char* textKey, int32_t done, int32_t total);

// Installs the writers into the merge run's report hooks and the pull
// callbacks' report seams.
void InstallMergeReports();
