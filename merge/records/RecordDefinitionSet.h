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

#include "memory/Pools.h"
#include "records/RecordDefinition.h"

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
