// Field values: the text of one field of one record for a variable link,
// from an open data source, with the user's missing-data texts where there
// is no value; and the look-ups of a definition's field table.
//
// A file source finds the record through its index (by record number, or by
// key and search criteria) and cuts the field out of the record's bytes. A
// module source hands the link's statement fragments and the replaceable
// parameters (ReplaceableParameters.h) to the SQL or HTTP module, which
// binds them as values; the engine never splices a value into a statement.
//
// Result codes (out, beside the status): 0 the text comes from the record;
// -1 bad tag (no usable extraction record, or the module reports a field
// error); -2 no match (no record); -3 no data (the field is empty); -6 the
// module reported an error of its own (no text). A missing record, field or
// value is not an error: the status stays 0. Every text handed out is a new
// block the caller frees with DisposePtr; 33 when memory is short.
#pragma once

#include <cstdint>

#include "memory/Handles.h"
#include "records/sources/ModuleDataConnection.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

inline constexpr int16_t kLinkKindText = 0;
inline constexpr int16_t kLinkKindPicture = 1;

// What the caller fills to ask for one field value. Pointers may be null
// unless said otherwise; texts are length-prefixed.
struct LinkFieldRequest {
    int32_t recordNumber = -1;  // from 0; -1: find the record by key. The engine writes back the record found.
    const uint8_t* key = nullptr;
    const ExtractionRecord* extractionRecord = nullptr;
    uint8_t useCriteria = 0;
    const SearchCriteria* criteria = nullptr;
    int16_t linkKind = kLinkKindText;  // which set of missing-data texts
    const uint8_t* definitionName = nullptr;
    const uint8_t* extractionRecordName = nullptr;
    const uint8_t* criteriaName = nullptr;
    const uint8_t* styleRecordName = nullptr;
    const uint8_t* documentName = nullptr;
    const uint8_t* pageName = nullptr;
    const uint8_t* pageNumber = nullptr;
    const uint8_t* notes[3] = {nullptr, nullptr, nullptr};
    MemHandle labelTree = nullptr;  // pairs of length-prefixed texts: name, value
};

// The value for the request from the source (file, SQL or HTTP). `utf8` is
// the caller's encoding for missing-data texts.
int16_t GetFieldValue(DataSource* source, LinkFieldRequest* request, uint8_t utf8, uint8_t** text, int32_t* length,
                      int16_t* result, int16_t status);

// One field of a record a file source found (no descriptor or record: no
// match).
int16_t GetFileFieldValue(FileDataSource* source, const uint8_t* descriptor, const uint8_t* record,
                          int16_t linkKind, const ExtractionRecord* extraction, uint8_t utf8, uint8_t** text,
                          int32_t* length, int16_t* result, int16_t status);

// The value through the source's module (SQL or HTTP). 285/368 when the
// query fails or the module answers a status the engine does not know.
int16_t GetSqlFieldValue(SqlDataSource* source, const LinkFieldRequest* request, uint8_t utf8, uint8_t** text,
                         int32_t* length, int16_t* result, int16_t status);
int16_t GetHttpFieldValue(HttpDataSource* source, const LinkFieldRequest* request, uint8_t utf8, uint8_t** text,
                          int32_t* length, int16_t* result, int16_t status);

// Whether a record of a key group passes the criteria: by record number
// (`byNumber`) only the first visited (counter 0) does; by key without
// criteria every record does; otherwise the enabled field searches, all of
// them (and) or one (or).
int16_t RecordMatchesCriteria(FileDataSource* source, const SearchCriteria* criteria, int32_t counter,
                              uint8_t byNumber, const uint8_t* descriptor, const uint8_t* record, uint8_t* match,
                              int16_t status);

// Compares a field's bytes (without their one-character qualifier, as
// extracted) with a value: 0 equal, -1 the field sorts first, 1 after;
// A-Z fold to a-z unless `caseSensitive`.
int16_t CompareFieldText(uint8_t caseSensitive, const uint8_t* field, int32_t fieldLength, const uint8_t* value,
                         int32_t valueLength, uint8_t qualifierOn, const uint8_t* qualifier);

// The text in a new buffer: converted from the platform encoding to UTF-8
// with `utf8`, else the bytes as they are. An empty text gives no buffer.
int16_t ConvertPStringToBuffer(const uint8_t* text, uint8_t utf8, uint8_t** buffer, int32_t* length,
                               int16_t status);

// Field-table look-ups: names compare ignoring ASCII case, at most 1,500
// entries, the first empty name ends the table. The number is the entry's
// field number; -1 when none.
int16_t GetFieldNumberByName(const RecordDefinition* definition, const uint8_t* fieldName);
int16_t GetFieldNumberInTable(const FieldEntry* table, const uint8_t* fieldName, int16_t* number, int16_t status);
// The name of field `number`; `beyondLast` is set when the number is 0 or
// less, or lies beyond the highest number of the table.
int16_t GetFieldNameByNumber(const FieldEntry* table, int16_t number, uint8_t* name, uint8_t* beyondLast,
                             int16_t status);

// Removes leading and trailing spaces from a value when the trim preference
// is on, and shrinks its block.
void TrimValueSpaces(uint8_t* value, int32_t* length);
// Converts a UTF-8 value in place into platform bytes (a character the
// platform encoding lacks becomes "?").
void ConvertUtf8BufferToPlatform(uint8_t* value, int32_t* length);
