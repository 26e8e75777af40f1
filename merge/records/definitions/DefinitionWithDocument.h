// The record definition kept with the document: the definition's name in
// the document's settings record ('ZVQs') and a copy of the definition in
// its text form as the document's carried definition ('ZVQg'); and bringing
// a definition's stored paths and account in line with the data source that
// was actually opened.
//
// The carried text is the record-definition text, whose passwords are only
// ever written in their protected form. Statuses follow the engine's
// convention; only a failed write of the settings record is shown to the
// user. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

// The message key of the alert when a document cannot keep its definition's name.
inline constexpr const char* kSavingSlugError = "0x1B9B00kVNCVErrorSavingSlugWithDocument";

// The front document (UIDRef::gNull when none).
UIDRef FrontDocumentRef();

// Stores the current definition's name in the front document's settings
// record and, when that write worked, the definition's text as its carried
// definition. 0 without a front document; a non-zero status comes back.
int16_t SaveRecordDefinitionSlug(int16_t status);
// The guarded form for the document and panel code: nothing for a reference
// that is not a document, while storing is suppressed, or for a document
// whose settings name another definition. With the carry preference off
// only the name is stored.
void SaveRecordDefinitionWithDocument(const UIDRef& document);

// Opens the current definition's data source (with `dataFilePath` when
// given); when one opened, brings the definition in line with it and stores
// the name with the front document. `noSource` (may be null) becomes 1 when
// none opened; the engine status is returned.
int16_t SaveCurrentRecordDefinitionSlug(uint8_t* noSource, int16_t status, const char* dataFilePath);

// Brings the named definition in line with `source`: a file source's index
// file (and the current data file), or the SQL or HTTP account (all three
// texts when any differs). A changed definition is saved and stored with the
// front document. `definition` is looked up again by name afterwards.
int16_t OpenDataSourceForDefinition(const uint8_t* name, DataSource* source, RecordDefinition** definition,
                                    int16_t status);

// Sets the record delimiter code (0 CR, 1 CR LF, 2 LF, 3 detect) of the
// named definition (empty: the current one), saves it and stores it with the
// front document.
int16_t SaveCurrentRecordDefinition(const uint8_t* name, int16_t recordDelimiter);

// For a definition that reads a data file whose index is missing: opens and
// indexes the data file and brings the definition in line with it.
int16_t OpenCurrentDataSource(const uint8_t* name, RecordDefinition** definition, int16_t status);

// Storing definitions with documents is suppressed while the merge engine
// sets this.
extern uint8_t SuppressDefinitionWithDocument;
// The carry-definition preference, held here until the preferences block
// carries it (on by default).
extern uint8_t CarryDefinitionWithDocument;
