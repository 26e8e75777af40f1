// RecordDefinitionSet: loaded record definitions in name order, with the
// memory pool that owns every block of them.
//
// Every node, definition, entry, signature and rule-data block of a set is
// allocated from the set's pool and freed with it (ReleaseRecordDefinitionSet)
// or by the set's remove operations; nothing of a set is freed on its own.
// Node lists are circular and doubly linked, in ascending case-sensitive byte
// order of names; equal names follow the existing one; `head` is the first.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "memory/Handles.h"
#include "memory/Pools.h"
#include "records/definitions/RecordDefinition.h"

struct RecordDefinitionNode {
    RecordDefinitionNode* next;
    RecordDefinitionNode* previous;
    uint8_t* name;  // the definition's own `name` field
    RecordDefinition* definition;
};

struct RecordDefinitionSet {
    RecordDefinitionSet* next;
    RecordDefinitionSet* previous;
    uint8_t* fileName;  // length-prefixed, in the pool
    MemPoolPage* pool;  // pool head
    char filePath[1024];
    uint8_t dirty;
    RecordDefinitionNode* head;
};

// A new, empty set (linked to itself) named `fileName`; null when memory runs
// out. The caller links it into a list of sets when it keeps one.
RecordDefinitionSet* AllocateRecordDefinitionSet(const uint8_t* fileName);

// Frees the set's pool, with every block in it, and the set itself. The set
// must already be out of any list of sets.
void ReleaseRecordDefinitionSet(RecordDefinitionSet* set);

// Creates a definition with the defaults of a new one, the given name (cut
// to 31 characters) and an empty second rule-data block, and inserts it into
// the set in name order. 41: no memory for the definition or its node;
// 317: no memory for the empty rule-data block (nothing is inserted).
int16_t InsertNewRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, RecordDefinition** result,
                                  int16_t status);

// The number of definitions in the set.
int32_t CountRecordDefinitions(const RecordDefinitionSet* set);

// ---- the user's set of definitions ---------------------------------------
//
// Sets form a circular list in ascending case-sensitive order of their file
// names; in normal work it holds one set, the loaded set, which lives from
// start-up to shutdown. Every operation below takes the status last and
// returns it unchanged, doing nothing, when it is not 0. Names are
// length-prefixed and compare ignoring ASCII case. Definitions freed by any
// of them are never left current: the current definition is looked up
// again by its name.
//
// Statuses: 41 no memory for a node, definition or signature; 317 for a
// rule-data block; 43, 44, 98 for a search criteria, extraction record,
// style record; 54 the "Record Definitions" file cannot be created; 45 a
// file cannot be opened; 46 "rds.tmp" cannot be created; 106 it cannot
// replace the target; 48 and 49 the export file cannot be deleted or
// created; 134 a carried text cannot be copied; 135 no memory for a handle;
// the reader's and writer's statuses of RecordDefinitionText.h.

// The list of loaded sets; its first set is the loaded set. Null before
// loading and after clearing.
extern RecordDefinitionSet* LoadedRecordDefinitionSets;

// Lookups on a node list (its head), or on the loaded set. Without a loaded
// set the loaded-set forms return the status and leave `result` untouched.
int16_t FindRecordDefinitionInList(RecordDefinitionNode* list, const uint8_t* name, RecordDefinition** result,
                                   int16_t status);
int16_t FindRecordDefinitionNode(RecordDefinitionNode* list, const uint8_t* name, RecordDefinitionNode** result,
                                 int16_t status);
int16_t GetRecordDefinitionAt(RecordDefinitionNode* list, int32_t index, RecordDefinition** result,
                              int16_t status);
int16_t GetRecordDefinitionIndex(RecordDefinitionNode* list, const RecordDefinition* definition, int32_t* index,
                                 int16_t status);
int16_t FindRecordDefinition(const uint8_t* name, RecordDefinition** result, int16_t status);
int16_t GetRecordDefinitionByIndex(int32_t index, RecordDefinition** result, int16_t status);
int16_t GetRecordDefinitionPosition(const RecordDefinition* definition, int32_t* index, int16_t status);

// Reads the "Record Definitions" file into a new set of `sets` (creating
// the file empty when it is missing, or anew with `recreate`); a file just
// created may read as empty. The built-in definition is added. On a read
// error the new set is thrown away. `outByte` is cleared.
int16_t LoadRecordDefinitionFile(uint8_t recreate, RecordDefinitionSet** sets, uint8_t* outByte, int16_t status);
// LoadRecordDefinitionFile into the loaded set, the default entries, and the
// current definition chosen (the built-in one in SingleDefinitionMode, else
// the first); its name goes to `outName` (32 bytes).
int16_t LoadRecordDefinitions(uint8_t recreate, uint8_t* outByte, uint8_t* outName, int16_t status);
// Shows what a save that gave `status` failed of (nothing for 0): for a value
// the text cannot carry, which value of which definition and why; otherwise
// the numbered error text.
void ShowRecordDefinitionSaveError(int16_t status);
// Writes the loaded set when it is dirty.
int16_t SaveRecordDefinitionsIfDirty(int16_t status);
// Writes every definition to "rds.tmp" beside the set's file and puts it in
// the file's place; clears the dirty flag on success. On an error
// "rds.tmp" stays and the set stays dirty.
int16_t WriteRecordDefinitionSet(RecordDefinitionSet* set, int16_t status);
// The same for any target (which must exist); the dirty flag is left alone.
int16_t WriteRecordDefinitionSetTo(RecordDefinitionSet* set, const char* targetPath, int16_t status);
// Frees every set; nothing is written.
int16_t ClearRecordDefinitionSet(int16_t status);
// Saves the loaded set when dirty, then clears it: what shutdown does, so
// that changes of the last idle interval are not lost.
int16_t SaveAndClearRecordDefinitionSet(int16_t status);
// Empties the loaded set and creates the built-in definition again.
int16_t ReloadRecordDefinitions(int16_t status);

// Creates the built-in definition (message 18) in `set` unless it has one;
// marks the set dirty when it made one.
int16_t CreateDefaultRecordDefinition(RecordDefinitionSet* set, int16_t status);
// A new definition with the defaults, the signature (null: the signature
// of the definitions the system creates, "BRENMOORJNT") and one entry for each non-empty entry name (the second extraction
// record of type 1, the style record as in the built-in definition).
int16_t NewRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, const uint8_t* signature,
                            const uint8_t* searchCriteriaName, const uint8_t* extractionRecordName,
                            const uint8_t* secondExtractionRecordName, const uint8_t* styleRecordName,
                            RecordDefinitionNode** result, int16_t status);
// A copy of `source` named `name` with `signature` (null: the built-in one):
// its scalar part, its rule data and all its entries. All or nothing: on a
// failure the set is as before.
int16_t CopyRecordDefinition(RecordDefinitionSet* set, RecordDefinitionNode* source, const uint8_t* name,
                             const uint8_t* signature, RecordDefinitionNode** result, int16_t status);
// Frees the node's definition with its entries and blocks, and the node.
// Does not mark the set dirty.
int16_t RemoveRecordDefinition(RecordDefinitionSet* set, RecordDefinitionNode* node, int16_t status);
// Removes the loaded set's definition of that name, if any, and creates the
// built-in one again when it was that one.
int16_t DeleteRecordDefinition(const uint8_t* name, int16_t status);
// Gives the loaded set's first definition the entries it lacks (messages
// 20, 19 and 32); with `clearPaths` its database paths are emptied first.
int16_t EnsureDefaultEntries(uint8_t clearPaths, int16_t status);

// Replaces the loaded set by the definitions of `file` (null: the user
// chooses one; `cancelled` is set when the user does not). The definitions
// read carry no database paths; the built-in definition survives. A failed
// import leaves the loaded set and its file as they were. The new current
// definition's name goes to `outName`.
int16_t ImportRecordDefinitionFile(int16_t* cancelled, uint8_t* outName, const IDFile* file, int16_t status);
// Writes the loaded set to a ".ddf" file the user chooses.
int16_t ExportRecordDefinition(uint8_t* cancelled, int16_t status);
// The text of the loaded set's definition of that name, in a new handle
// (the caller's); none: the handle stays null.
int16_t WriteRecordDefinitionToHandle(const uint8_t* name, MemHandle* handle, int16_t status);
// A new set named `setName` in `sets`, read from `file` (when > 0; closed
// afterwards) or from `handle` (consumed: freed). On success, or on 108 with
// `acceptEmpty`, returns 0 and the set; otherwise the set is thrown away.
int16_t ParseRecordDefinitionText(const uint8_t* setName, int16_t file, MemHandle handle,
                                  RecordDefinitionSet** sets, RecordDefinitionSet** result, uint8_t acceptEmpty,
                                  int16_t status);
// Unlinks the set from `sets` and frees it.
void DisposeRecordDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** sets);
// Installs the definition named `innerName` of a carried text into the
// loaded set under `installName`, replacing a definition of that name.
// Database paths are cleared with `clearPaths`, and always when they are
// not absolute paths of this system. The handle stays the caller's.
int16_t LoadRecordDefinitionSlug(const uint8_t* innerName, const uint8_t* installName, MemHandle handle,
                                 int16_t status, uint8_t clearPaths);
