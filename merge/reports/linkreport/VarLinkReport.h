// The variable-link report: one row per variable link of a document, text
// links and frame links in the order the link-checking walk found them, each
// saying whether the link resolves against the record definition (its
// extraction record, that record's field, its rule) and whether it is locked.
// The rows stay until ClearVarLinkReport; the report dialog (281), the tags
// report and the quick setup read them.
//
// Texts are kept as UTF-8 and cut to their byte limits on a character
// boundary (key 63, names 31, rule 255). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"
#include "UIDRef.h"
#include "strings/PStr255.h"

struct RecordDefinition;
struct dbLinkRec;

inline constexpr int16_t kLinkStatusOk = 0;
inline constexpr int16_t kLinkStatusBadTag = -1;
inline constexpr int16_t kLinkStatusBadField = -4;
inline constexpr int16_t kLinkStatusUnassignedField = -5;

// Result of SaveVarLinkReport and SavePreflightReport when the report file
// cannot be created or cannot be put in place.
inline constexpr int16_t kReportFileCreateFailed = 72;
inline constexpr int16_t kReportFileOpenFailed = 73;

struct VarLinkReportRow {
    UIDRef itemRef;
    int32_t textStart = -1;
    int32_t textLength = -1;
    int16_t linkType = 0;
    int16_t status = 0;
    std::string pageName, key, fieldName, linkName, ruleName, searchCriteriaName, styleRecordName;
    int32_t fieldNumber = 0;
    uint8_t isFrameLink = 0;
    uint8_t linkLocked = 0;
    uint8_t recordLocked = 0;
};

// The link-checking callbacks add rows through AddVarLinkReportEntry
// (engine/walk/VarLinkReportCallbacks.h), which InstallVarLinkReport points
// here: builds the row of `link` (found on `item`, at `start`/`length` in
// its story or -1/-1 for a frame link, on page `pageName`) and appends it;
// 1 when the row cannot be allocated (the list is unchanged), else 0.
// `flag` is accepted as the callbacks pass it.
int16_t AppendVarLinkReportRow(const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
                               int32_t start, int32_t length, const PStr255 pageName, int32_t flag);
void ClearVarLinkReport();
int32_t CountVarLinkReportEntries();
// Errors are rows with a non-zero status; warnings rows with status 0 whose
// link or extraction record is locked. Answers the number of rows.
int32_t CountVarLinkReportProblems(int32_t* errors, int32_t* warnings);

// The texts of one row as the dialog and the report file show them.
struct VarLinkReportTexts {
    PMString linkName, ruleName, key, typeText, pageName, statusText, information;
    UIDRef item;
    int32_t textStart = -1;
    int32_t textLength = -1;
};
// Row `index` (moving the cursor one row a step from where it was); 0 past
// the end, else 1. `out` may be null.
int16_t GetVarLinkReportRow(int32_t index, VarLinkReportTexts* out);
// The row itself, or null past the end (moves the cursor the same way).
const VarLinkReportRow* VarLinkReportRowAt(int32_t index);
// Whether a row has exactly this link name (length-prefixed, case-sensitive).
bool VarLinkReportContains(const uint8_t* name);

// The whole report file text: column titles, then per row its line, the
// additional information and two line breaks. TAB, CR and LF inside values
// are written as spaces.
PMString BuildVarLinkReportText();
// Asks for a file and writes the report there in the platform encoding;
// `saved` (may be null) becomes 1 when a file was written. 72 when it
// cannot be created, 73 when it cannot be put in place, else the write's
// result (0); cancelling writes nothing and answers 0.
int16_t SaveVarLinkReport(uint8_t* saved, int16_t status);

// Fills the report from the document's links: `scope` 0 both report passes
// (frames first when the preferences say so), 1 frames and text, 2 frames
// only. The report is not cleared first.
void CheckDocumentLinks(const UIDRef& document, int16_t scope);

// Installs AddVarLinkReportEntry as the link-checking callbacks' entry.
void InstallVarLinkReport();

// A value as a report file writes it: TAB, CR and LF become spaces.
PMString ReportValue(const PMString& text);
// Replaces an existing file at `path` (UTF-8) with `bytes`, through a
// temporary file beside it: 72 when that cannot be made (no such folder, or
// anything but a file stands at the path), 73 when the written file cannot
// be put in place, -6 when the bytes cannot be written; nothing is left
// half written and the old file stays.
int16_t WriteReportFileBytes(const std::string& path, const std::string& bytes);
// Test switch: putting the written file in place fails.
bool& ReportFilePlacingFails();
