// The merged data export (report types 2 and 3): the report entries of a
// merged document written back as a delimited data file in the format of
// the document's record definition, one row per record key the document
// used, one column per field, then the page, document, status and note
// columns the report settings switch on.
//
// A value whose written bytes would hold the field delimiter or a line
// break is quoted when the definition has no text qualifier of its own
// ('"', doubled inside), so that every later column stays in place and the
// file reads back through a delimited reader with '"' as qualifier.
#pragma once

#include <cstdint>
#include <string>

struct RecordDefinition;

inline constexpr int16_t kExportValueNoMemory = 130;
inline constexpr int16_t kExportBufferNoMemory = 131;
inline constexpr int16_t kExportWriteFailed = 133;

// Sets up the export of the current entries, runs it into the open report
// file and shows its progress; the first error, else 0.
int16_t RunDataExport();

// One record line's column as the definition writes it: the field
// delimiter (except before column 1), the value with the definition's
// CR/BEL option, its qualifier doubled and the export translation table
// applied per character, inside the qualifier (or quoted as above).
std::string WriteDelimitedReportRecord(const RecordDefinition& definition, int32_t column, const std::string& value);
// The definition's record delimiter.
std::string ExportRecordDelimiter(const RecordDefinition& definition);
