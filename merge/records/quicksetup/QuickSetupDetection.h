// Quick setup's guesses over a sample of a delimited data file: its text
// encoding, record delimiter, field delimiter and text qualifier, and the
// field names of its first line.
//
// The sample is outside input of any length and any bytes: every scan stays
// inside it. The guesses read and write a QuickSetupSettings; the field
// names go into a QuickSetupFieldList in file order, which the dialog shows
// in its list box. Main thread only (the qualifier scan shows progress).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/quicksetup/QuickSetupSettings.h"

// The classifier's classes of a whole sample.
enum DataFileEncodingClass : int32_t {
    kDataFileUnusable = -1,  // NUL bytes
    kDataFile7Bit = 0,       // also empty
    kDataFileUTF8 = 1,
    kDataFile16Bit = 2,
    kDataFile8Bit = 4,
};

// One row of the field list: the name (UTF-8, at most 255 bytes while
// splitting), whether it names a picture field, whether it gets a new link,
// and in remap mode the names of the links that already use it.
struct QuickSetupFieldRow {
    std::string name;
    bool picture = false;
    bool createLink = true;
    std::string links;
};

struct QuickSetupFieldList {
    std::vector<QuickSetupFieldRow> rows;
    // 1: a name was cut to 31 characters when stored; 2: the first line
    // held more than 1,500 fields. The dialog turns it into message 305 or
    // 306 and clears it.
    int16_t splitError = 0;
};

// The sample: `byteCount` bytes of the file (-1: the whole file) into a new
// pointer block. The incoming status when non-zero; 0 without a buffer when
// the count is 0 or `buffer` null; 205 when the file does not open (the
// system's reason in the engine's error text); 30 without memory; a read
// failure's status (no buffer then).
int16_t ReadDataFileSample(const char* path, int32_t byteCount, int32_t* length, uint8_t** buffer, int16_t status);
// The class of the whole sample; always true.
bool ClassifyDataFileEncoding(const uint8_t* sample, int32_t length, int32_t* encodingClass);

// The offset of the first data byte (past a UTF-8 byte-order mark, or past
// leading line ends and control bytes), or -1.
int32_t FindFirstDataByte(const QuickSetupSettings& settings, const uint8_t* sample, int32_t length);
// The record delimiter of the first line end after the first data byte;
// left as it was when there is none.
void DetectRecordDelimiter(QuickSetupSettings* settings, const uint8_t* sample, int32_t length);
// The first line without its delimiter, by the settings' record delimiter;
// false when the sample has no data byte.
bool ExtractFirstLine(const QuickSetupSettings& settings, const uint8_t* sample, int32_t length, std::string* line);
// The field delimiter a first line suggests.
uint8_t GuessFieldDelimiter(const std::string& line);
// 34, 39 or 0: the quote that encloses fields most often, over `length`
// bytes (progress shown ten times).
uint8_t DetectTextQualifier(const uint8_t* data, int32_t length, uint8_t fieldDelimiter);

// Splits `line` into rows by the settings' delimiter and qualifier.
void SplitFieldNames(const QuickSetupSettings& settings, const std::string& line, QuickSetupFieldList* list);
// Cleans a name and makes it unique among the list's rows (any ASCII case),
// `column` numbering an empty one.
void NormalizeFieldName(std::string* name, const QuickSetupFieldList& list, uint8_t textQualifier, int32_t column);
// Every guess over the sample, then the split; the list is left as it was
// when the sample has no first line.
void AnalyzeDataSample(QuickSetupSettings* settings, const uint8_t* sample, int32_t length,
                       QuickSetupFieldList* list);
// The split again with the settings as the user left them (the record
// delimiter detected again when the settings ask for it).
void RescanFieldNames(QuickSetupSettings* settings, const uint8_t* sample, int32_t length, QuickSetupFieldList* list);

// `text` cut to at most `maxBytes` bytes on a UTF-8 character boundary.
std::string CutUTF8(const std::string& text, std::size_t maxBytes);
