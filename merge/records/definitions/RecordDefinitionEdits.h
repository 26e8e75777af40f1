// Edit operations on record definitions and their entries.
//
// Dialogs and commands never change a definition in place: they fill an
// edit block (the object's name, a full copy of it, an action code) and
// hand it to an edit operation, which reads the object into the block,
// stores the block's copy, or deletes the object, and leaves a result word
// in the block (0; -1 when a get finds nothing). Entry edits act on the
// current definition, looked up again by its name each time; definition
// edits act on the loaded set by name. Every change marks the loaded set
// dirty, so that the next idle call writes it.
//
// Every operation takes the status last and returns it unchanged, doing
// nothing, when it is not 0; otherwise 0 or the first failure: 44, 43, 98
// no memory for an extraction record, search criteria, style record; 41 and
// 317 for a definition or its rule data; 316 for the caller's copy of the
// rule data on a get.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

// Entry actions.
inline constexpr int16_t kEditGet = 1;
inline constexpr int16_t kEditPut = 2;
inline constexpr int16_t kEditDelete = 3;
// Definition actions.
inline constexpr int16_t kEditStoreReplacing = 2;
inline constexpr int16_t kEditStoreAsNew = 4;

#pragma pack(push, 1)

struct ExtractionRecordEdit {
    uint8_t name[32];
    ExtractionRecord record;
    int16_t action;
    int16_t result;
};

struct SearchCriteriaEdit {
    uint8_t name[32];
    SearchCriteria record;
    int16_t action;
    int16_t result;
};

struct StyleRecordEdit {
    uint8_t name[32];
    StyleRecord record;
    int16_t action;
    int16_t result;
};

// The image is the scalar part of a definition (its first 57,968 bytes),
// with two slots that mean something else here: `signature` points to the
// signature text a get copied (a store reads the text through it), and
// `ruleSetData2` holds the address of a pointer variable of the caller, or
// null. A get gives that variable a fresh NewPtr copy of the definition's
// block (the caller frees it); a store takes the contents of the block the
// variable points to.
struct alignas(8) RecordDefinitionEdit {
    uint8_t name[32];
    uint8_t image[kRecordDefinitionScalarSize];
    int16_t action;
    int16_t result;
};

#pragma pack(pop)

static_assert(offsetof(RecordDefinitionEdit, image) == 32);
static_assert(offsetof(RecordDefinitionEdit, action) == 58000);
static_assert(offsetof(RecordDefinitionEdit, result) == 58002);
static_assert(sizeof(RecordDefinitionEdit) == 58008);

// The image as the scalar part of `definition` (whose entry lists are left
// alone), and back.
void ReadEditImage(const RecordDefinitionEdit& edit, RecordDefinition* definition);
void WriteEditImage(RecordDefinitionEdit* edit, const RecordDefinition& definition);
// The image's two pointer slots.
uint8_t* GetEditSignature(const RecordDefinitionEdit& edit);
uint8_t** GetEditRuleDataVariable(const RecordDefinitionEdit& edit);
void SetEditRuleDataVariable(RecordDefinitionEdit* edit, uint8_t** variable);

// Entry edits on the current definition: nothing (result 0) without a
// loaded set or a current definition.
int16_t EditCurrentExtractionRecord(ExtractionRecordEdit* edit, int16_t status);
int16_t EditCurrentSearchCriteria(SearchCriteriaEdit* edit, int16_t status);
int16_t EditCurrentStyleRecord(StyleRecordEdit* edit, int16_t status);
int16_t EditExtractionRecord(ExtractionRecordEdit* edit, int16_t status);
int16_t EditSearchCriteria(SearchCriteriaEdit* edit, int16_t status);
int16_t EditStyleRecord(StyleRecordEdit* edit, int16_t status);
// The put of an extraction record into the current definition.
int16_t PutExtractionRecord(const uint8_t* name, const ExtractionRecord* record, int16_t status);

// Puts into a given definition of `set`: an entry of that name is
// overwritten (and given the name); else a new one goes in, extraction
// records in name order, the others at the end; a full list stores nothing.
// An empty name does nothing. These do not mark the set dirty.
int16_t PutExtractionRecordIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                              const ExtractionRecord* record, int16_t status);
int16_t PutSearchCriteriaIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                            const SearchCriteria* record, int16_t status);
int16_t PutStyleRecordIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                         const StyleRecord* record, int16_t status);

// Definition edits: 1 get, 2 store replacing the source definition (the one
// named by the image's own name), 3 delete, 4 store as a new definition.
int16_t EditCurrentRecordDefinition(RecordDefinitionEdit* edit, int16_t status);
int16_t EditRecordDefinition(RecordDefinitionEdit* edit, int16_t status);
int16_t GetRecordDefinitionCopy(RecordDefinitionEdit* edit, int16_t status);
int16_t StoreRecordDefinition(RecordDefinitionEdit* edit, uint8_t replace, int16_t status);
