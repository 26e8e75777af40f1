// The record-definition set's pool and name-ordered list.
#include "records/definitions/RecordDefinitionSet.h"

#include <cstring>

#include "memory/Pointers.h"
#include "memory/Pools.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "strings/PStr255.h"

// Keeps record definitions in a set whose node, definition and name storage all come from one
// pool, so releasing the pool frees them together. Insertion links a node into a circular list
// ordered by name, and counting and lookups walk that ring from its head until they come round
// again. The last three functions run the list lookups on the set that the global points to.
// Fallible calls take a status and return a nonzero one at once, so calls can be chained and the
// first error survives.
RecordDefinitionSet* AllocateRecordDefinitionSet(const uint8_t* fileName) {
    auto* set = static_cast<RecordDefinitionSet*>(NewPtrClear(sizeof(RecordDefinitionSet)));
    if (!set) return nullptr;
    std::memset(set, 0, sizeof *set);
    // A lone set is a ring of one, linked to itself both ways.
    set->next = set->previous = set;
    const uint8_t length = fileName ? fileName[0] : 0;
    // The extra byte holds the length prefix, so a null file name still gets a one-byte block
    // storing length 0.
    set->fileName = static_cast<uint8_t*>(NewPoolPtr(length + 1u, &set->pool));
    if (!set->fileName) {
        ReleaseRecordDefinitionSet(set);
        return nullptr;
    }
    set->fileName[0] = length;
    if (length) std::memcpy(set->fileName + 1, fileName + 1, length);
    return set;
}

void ReleaseRecordDefinitionSet(RecordDefinitionSet* set) {
    if (!set) return;
    // The pool goes first because its handle lives inside the set block freed next.
    DisposePool(&set->pool);
    DisposePtr(set);
}

// Returns 0 with a null result when the set or name is null, so a caller needs to test the result
// as well as the status.
int16_t InsertNewRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, RecordDefinition** result,
                                  int16_t status) {
    if (status) return status;
    if (result) *result = nullptr;
    if (!set || !name) return 0;
    auto* node = static_cast<RecordDefinitionNode*>(NewPoolPtr(sizeof(RecordDefinitionNode), &set->pool));
    auto* definition = node ? static_cast<RecordDefinition*>(NewPoolPtr(sizeof(RecordDefinition), &set->pool))
                            : nullptr;
    if (!definition) {
        DisposePoolPtr(node, &set->pool);
        return 41;
    }
    InitNewRecordDefinition(definition);
    // A zero-length block gives the field a real pool pointer from the start; a null here counts
    // as failure and undoes both earlier allocations.
    definition->ruleSetData2 = static_cast<uint8_t*>(NewPoolPtr(0, &set->pool));
    if (!definition->ruleSetData2) {
        DisposePoolPtr(definition, &set->pool);
        DisposePoolPtr(node, &set->pool);
        return 317;
    }
    CopySpanToPStr(definition->name, name[0], name + 1, sizeof definition->name);

    // The node borrows the definition's own name buffer, so the definition must live as long as
    // its node. The name has to be copied before linking, since it is the sort key.
    node->name = definition->name;
    node->definition = definition;
    LinkInNameOrder(&set->head, node, [](const RecordDefinitionNode* n) { return n->name; });
    if (result) *result = definition;
    return 0;
}

int32_t CountRecordDefinitions(const RecordDefinitionSet* set) {
    if (!set || !set->head) return 0;
    int32_t count = 0;
    const RecordDefinitionNode* node = set->head;
    // The ring has no null end, so the test comes after the step; testing first would stop at the
    // head with a count of 0.
    do {
        ++count;
        node = node->next;
    } while (node != set->head);
    return count;
}

// ---- lookups ---------------------------------------------------------------

RecordDefinitionSet* LoadedRecordDefinitionSets = nullptr;

namespace {

// Calls `visit(node)` over the list in order until it answers true.
template <class Visit>
RecordDefinitionNode* FindNodeWhere(RecordDefinitionNode* list, Visit visit) {
    RecordDefinitionNode* node = list;
    if (!node) return nullptr;
    do {
        if (visit(node)) return node;
        node = node->next;
    } while (node != list);
    return nullptr;
}

RecordDefinitionNode* LoadedList() { return LoadedRecordDefinitionSets ? LoadedRecordDefinitionSets->head : nullptr; }

}  // namespace

// Not finding a name is no error: the status stays 0 and the result is null. The comparison yields
// 0 for a match, and the first match in list order wins.
int16_t FindRecordDefinitionNode(RecordDefinitionNode* list, const uint8_t* name, RecordDefinitionNode** result,
                                 int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    if (IsEmptyPStr(name)) return 0;
    *result = FindNodeWhere(list, [&](RecordDefinitionNode* node) { return EqualPStrNoCase(node->name, name) == 0; });
    return 0;
}

int16_t FindRecordDefinitionInList(RecordDefinitionNode* list, const uint8_t* name, RecordDefinition** result,
                                   int16_t status) {
    if (status) return status;
    if (!result) return 0;
    RecordDefinitionNode* node = nullptr;
    FindRecordDefinitionNode(list, name, &node, 0);
    *result = node ? node->definition : nullptr;
    return 0;
}

int16_t GetRecordDefinitionAt(RecordDefinitionNode* list, int32_t index, RecordDefinition** result,
                              int16_t status) {
    if (status) return status;
    if (!result) return 0;
    *result = nullptr;
    if (index < 0) return 0;
    int32_t position = 0;
    // The counter advances on each visit, so index 1 fails at position 0 and matches at position
    // 1. An index past the end finishes the lap and leaves the result null.
    RecordDefinitionNode* node = FindNodeWhere(list, [&](RecordDefinitionNode*) { return position++ == index; });
    if (node) *result = node->definition;
    return 0;
}

int16_t GetRecordDefinitionIndex(RecordDefinitionNode* list, const RecordDefinition* definition, int32_t* index,
                                 int16_t status) {
    if (status) return status;
    if (!index) return 0;
    *index = -1;
    int32_t position = 0;
    const RecordDefinitionNode* node = FindNodeWhere(list, [&](RecordDefinitionNode* candidate) {
        if (candidate->definition == definition) return true;
        // Counts only nodes passed over, so a match on the third node leaves position at 2.
        ++position;
        return false;
    });
    // A null definition reports -1 even if some node holds a null pointer.
    if (node && definition) *index = position;
    return 0;
}

// With no set loaded this returns 0 and leaves the result untouched, so callers should initialise
// it beforehand.
int16_t FindRecordDefinition(const uint8_t* name, RecordDefinition** result, int16_t status) {
    if (status || !LoadedRecordDefinitionSets) return status;
    return FindRecordDefinitionInList(LoadedList(), name, result, 0);
}

int16_t GetRecordDefinitionByIndex(int32_t index, RecordDefinition** result, int16_t status) {
    if (status || !LoadedRecordDefinitionSets) return status;
    return GetRecordDefinitionAt(LoadedList(), index, result, 0);
}

int16_t GetRecordDefinitionPosition(const RecordDefinition* definition, int32_t* index, int16_t status) {
    if (status || !LoadedRecordDefinitionSets) return status;
    return GetRecordDefinitionIndex(LoadedList(), definition, index, 0);
}
