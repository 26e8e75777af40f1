// Making, copying and removing the definitions of a set, and the built-in
// definition that must always exist.
#include <cstring>

#include "alerts/MessageKeys.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinitionText.h"
#include "strings/PStrCopy.h"
#include "strings/PStr255.h"

namespace {

// Goes round the circular list once and compares addresses, not names, so it finds this very
// definition even while another one carries the same name. Returns null when the set is empty or
// the definition is not in it.
RecordDefinitionNode* NodeOf(RecordDefinitionSet* set, const RecordDefinition* definition) {
    RecordDefinitionNode* node = set->head;
    if (!node) return nullptr;
    do {
        if (node->definition == definition) return node;
        node = node->next;
    } while (node != set->head);
    return nullptr;
}

// Frees entries up to the first empty slot and clears each slot as it goes. It relies on the lists
// having no gaps: an entry behind an empty slot would not be reached.
template <class Entry>
void FreeEntries(RecordDefinitionSet* set, Entry** slots, int capacity) {
    for (int i = 0; i < capacity && slots[i]; ++i) {
        DisposePoolPtr(slots[i], &set->pool);
        slots[i] = nullptr;
    }
}

// Copies of every entry of `from` into `to`'s list, in list order; false
// when memory runs out (the entries copied so far stay in `to`).
template <class Entry>
bool CopyEntries(RecordDefinitionSet* set, Entry* const* from, Entry** to, int capacity) {
    for (int i = 0; i < capacity && from[i]; ++i) {
        Entry* copy = NewPoolEntry<Entry>(set);
        // The copies made so far fill the leading slots, so removing the target definition
        // releases them through FreeEntries.
        if (!copy) return false;
        std::memcpy(copy, from[i], sizeof(Entry));
        to[i] = copy;
    }
    return true;
}

// The source's scalar part, keeping the target's own name, signature and
// second rule-data block, whose contents become a copy of the source's.
int16_t CopyScalarPart(RecordDefinitionSet* set, const RecordDefinition* source, RecordDefinition* target) {
    // The one step that can fail comes first, so a return of 317 leaves the target untouched.
    uint8_t* fresh = CopyBlockToPool(set, source->ruleSetData2);
    if (source->ruleSetData2 && !fresh) return 317;
    uint8_t name[sizeof target->name];
    std::memcpy(name, target->name, sizeof name);
    // The bulk copy below overwrites both pointers with the source's. Without the saved values two
    // definitions would share a block, and removing both would free it twice.
    uint8_t* signature = target->signature;
    uint8_t* ownRuleData = target->ruleSetData2;
    std::memcpy(static_cast<void*>(target), source, kRecordDefinitionScalarSize);
    std::memcpy(target->name, name, sizeof name);
    target->signature = signature;
    // With a fresh copy the target's former block is freed and replaced. A source without the
    // block leaves the target the one it had.
    if (fresh) {
        DisposePoolPtr(ownRuleData, &set->pool);
        target->ruleSetData2 = fresh;
    } else {
        target->ruleSetData2 = ownRuleData;
    }
    return 0;
}

}  // namespace

// ---- pool blocks -------------------------------------------------------------

uint8_t* CopyTextToPool(RecordDefinitionSet* set, const uint8_t* text) {
    if (!text) return nullptr;
    // The length byte does not count itself, hence the extra byte: "abc" has length 3 and takes 4
    // bytes.
    auto* copy = static_cast<uint8_t*>(NewPoolPtr(text[0] + 1u, &set->pool));
    if (copy) std::memcpy(copy, text, text[0] + 1u);
    return copy;
}

uint8_t* CopySignatureToPool(RecordDefinitionSet* set, const uint8_t* signature) {
    if (signature) return CopyTextToPool(set, signature);
    // The built-in signature is a C string, so it is turned into the length-prefixed form in a
    // local buffer before the pool copy is made.
    PStr255 builtIn;
    CopyCStrToPStr(builtIn, kDefaultRecordDefinitionSignature);
    return CopyTextToPool(set, builtIn);
}

uint8_t* CopyBlockToPool(RecordDefinitionSet* set, uint8_t* block) {
    if (!block) return nullptr;
    // The size comes from the allocator, so `block` must be the start of an allocated block and
    // not an address inside one.
    const int32_t size = GetPtrSize(block);
    auto* copy = static_cast<uint8_t*>(NewPoolPtr(static_cast<uint32_t>(size), &set->pool));
    if (copy && size > 0) std::memcpy(copy, block, static_cast<std::size_t>(size));
    return copy;
}

void GetMessageName(uint8_t (&name)[32], int16_t number) {
    PStr255 text;
    GetMessagePStr(text, number);
    // Clearing first leaves zeros behind a short text, so no stray stack bytes remain in the name.
    std::memset(name, 0, sizeof name);
    CopySpanToPStr(name, text[0], text + 1, sizeof name);
}

// ---- definitions -------------------------------------------------------------

int16_t NewRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, const uint8_t* signature,
                            const uint8_t* searchCriteriaName, const uint8_t* extractionRecordName,
                            const uint8_t* secondExtractionRecordName, const uint8_t* styleRecordName,
                            RecordDefinitionNode** result, int16_t status) {
    // A nonzero status returns before even *result is written. After this check *result is null
    // unless a definition was inserted.
    if (status) return status;
    if (result) *result = nullptr;
    if (!set || IsEmptyPStr(name)) return 0;
    RecordDefinition* definition = nullptr;
    if (int16_t error = InsertNewRecordDefinition(set, name, &definition, 0)) return error;
    // Handed out before the steps that can still fail, so a caller that gets an error also has the
    // node and can remove the half-built definition, as StoreInto does.
    if (result) *result = NodeOf(set, definition);
    definition->signature = CopySignatureToPool(set, signature);
    if (!definition->signature) return 41;

    if (!IsEmptyPStr(searchCriteriaName)) {
        // A zeroed local record is enough, because the put copies it into a pool entry and stores
        // the name there.
        SearchCriteria criteria{};
        if (int16_t error = PutSearchCriteriaIn(set, definition, searchCriteriaName, &criteria, 0)) return error;
    }
    // The position in this array becomes the record's type: the first name gives type 0, the
    // second type 1. If the names differ at most in case, one entry results, of type 1, since the
    // second put overwrites the first.
    const uint8_t* extractionNames[] = {extractionRecordName, secondExtractionRecordName};
    for (int16_t type = 0; type < 2; ++type) {
        if (IsEmptyPStr(extractionNames[type])) continue;
        ExtractionRecord record{};
        record.type = type;
        if (int16_t error = PutExtractionRecordIn(set, definition, extractionNames[type], &record, 0)) return error;
    }
    if (!IsEmptyPStr(styleRecordName)) {
        StyleRecord style{};
        InitNewStyleRecord(&style);
        style.checkPrice = 1;
        if (int16_t error = PutStyleRecordIn(set, definition, styleRecordName, &style, 0)) return error;
    }
    RefreshCurrentRecordDefinition();
    return 0;
}

int16_t CopyRecordDefinition(RecordDefinitionSet* set, RecordDefinitionNode* source, const uint8_t* name,
                             const uint8_t* signature, RecordDefinitionNode** result, int16_t status) {
    if (status) return status;
    if (result) *result = nullptr;
    if (!set || !source || IsEmptyPStr(name)) return 0;
    const RecordDefinition* from = source->definition;
    RecordDefinition* definition = nullptr;
    if (int16_t error = InsertNewRecordDefinition(set, name, &definition, 0)) return error;
    RecordDefinitionNode* node = NodeOf(set, definition);

    // The new definition is already in the list from here on. Failures are therefore collected in
    // `error`, each later step is skipped, and a single removal below undoes the work.
    int16_t error = 0;
    definition->signature = CopySignatureToPool(set, signature);
    if (!definition->signature) error = 41;
    if (!error) error = CopyScalarPart(set, from, definition);
    if (!error && !CopyEntries(set, from->searchCriteria, definition->searchCriteria, kMaxSearchCriteria))
        error = 43;
    if (!error &&
        !CopyEntries(set, from->extractionRecords, definition->extractionRecords, kMaxExtractionRecords))
        error = 44;
    if (!error && !CopyEntries(set, from->styleRecords, definition->styleRecords, kMaxStyleRecords)) error = 98;
    if (!error && from->ruleSetData) {
        // Each definition needs its own block, because RemoveRecordDefinition frees it together
        // with the definition.
        definition->ruleSetData = CopyBlockToPool(set, from->ruleSetData);
        if (!definition->ruleSetData) error = 317;
    }
    if (error) {
        // Takes out the node and whatever was copied so far, while *result stays null, so the
        // caller has nothing to clean up.
        RemoveRecordDefinition(set, node, 0);
        return error;
    }
    if (result) *result = node;
    RefreshCurrentRecordDefinition();
    return 0;
}

// Frees the blocks a definition owns before the definition itself, since their addresses are
// stored in it, and unlinks the node before freeing it. The dirty flag is left to callers such as
// DeleteRecordDefinition.
int16_t RemoveRecordDefinition(RecordDefinitionSet* set, RecordDefinitionNode* node, int16_t status) {
    if (status) return status;
    if (!set || !node) return 0;
    RecordDefinition* definition = node->definition;
    if (definition) {
        FreeEntries(set, definition->searchCriteria, kMaxSearchCriteria);
        FreeEntries(set, definition->extractionRecords, kMaxExtractionRecords);
        FreeEntries(set, definition->styleRecords, kMaxStyleRecords);
        DisposePoolPtr(definition->ruleSetData, &set->pool);
        DisposePoolPtr(definition->ruleSetData2, &set->pool);
        DisposePoolPtr(definition->signature, &set->pool);
    }
    // A node that is its own neighbour is the last one, so the list becomes empty. Otherwise its
    // neighbours are joined, and the head moves on if it was this node.
    if (node->next == node) {
        set->head = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (set->head == node) set->head = node->next;
    }
    DisposePoolPtr(definition, &set->pool);
    DisposePoolPtr(node, &set->pool);
    // The definition is already freed, so only its address is compared. The refresh has to follow
    // the unlinking, or it could meet the removed definition again.
    if (definition && CurrentRecordDefinition == definition) RefreshCurrentRecordDefinition();
    return 0;
}

// Adds the built-in definition only when the list has none of that name, so repeated calls do not
// pile up copies. An empty message text creates nothing.
int16_t CreateDefaultRecordDefinition(RecordDefinitionSet* set, int16_t status) {
    if (status) return status;
    if (!set) return 0;
    uint8_t name[32];
    GetMessageName(name, kDefaultDefinitionMessage);
    if (name[0] == 0) return 0;
    RecordDefinition* existing = nullptr;
    FindRecordDefinitionInList(set->head, name, &existing, 0);
    if (existing) return 0;
    uint8_t criteria[32], extraction[32], style[32];
    GetMessageName(criteria, kDefaultSearchCriteriaMessage);
    GetMessageName(extraction, kDefaultExtractionRecordMessage);
    GetMessageName(style, kDefaultStyleRecordMessage);
    // An empty name makes NewRecordDefinition skip the second extraction record; the null
    // signature passed below selects the built-in one.
    const uint8_t none[1] = {0};
    const int16_t result = NewRecordDefinition(set, name, nullptr, criteria, extraction, none, style, nullptr, 0);
    set->dirty = 1;
    return result;
}

// Deleting the built-in definition brings it back with its default entries, because the final call
// no longer finds its name. An unknown name changes nothing and leaves the set unmarked.
int16_t DeleteRecordDefinition(const uint8_t* name, int16_t status) {
    if (status) return status;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!set) return 0;
    RecordDefinitionNode* node = nullptr;
    FindRecordDefinitionNode(set->head, name, &node, 0);
    if (!node) return 0;
    RemoveRecordDefinition(set, node, 0);
    set->dirty = 1;
    return CreateDefaultRecordDefinition(set, 0);
}

int16_t EnsureDefaultEntries(uint8_t clearPaths, int16_t status) {
    if (status) return status;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!set || !set->head) return 0;
    // The missing entries go to the definition that lacks them.
    RecordDefinition* first = set->head->definition;
    if (clearPaths) {
        std::memset(first->databasePath, 0, sizeof first->databasePath);
        std::memset(first->databaseFullPath, 0, sizeof first->databaseFullPath);
        set->dirty = 1;
    }
    int16_t result = 0;
    uint8_t name[32];
    // Lists fill from slot 0 without gaps, so an empty first slot means an empty list.
    if (!first->extractionRecords[0]) {
        GetMessageName(name, kDefaultExtractionRecordMessage);
        ExtractionRecord record{};
        // `result` goes in as the status and comes back out, so after a first failure the later
        // puts do nothing and pass that code on.
        result = PutExtractionRecordIn(set, first, name, &record, result);
        set->dirty = 1;
    }
    if (!first->searchCriteria[0]) {
        GetMessageName(name, kDefaultSearchCriteriaMessage);
        SearchCriteria criteria{};
        result = PutSearchCriteriaIn(set, first, name, &criteria, result);
        set->dirty = 1;
    }
    if (!first->styleRecords[0]) {
        GetMessageName(name, kDefaultStyleRecordMessage);
        StyleRecord style{};
        style.checkPrice = 1;
        result = PutStyleRecordIn(set, first, name, &style, result);
        set->dirty = 1;
    }
    return result;
}

// Empties the set and starts again from the built-in definition. The loop ends because each pass
// removes the head and the last removal sets it to null. A failed creation reaches
// EnsureDefaultEntries as its status, which then does nothing but return it.
int16_t ReloadRecordDefinitions(int16_t status) {
    if (status) return status;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!set) return 0;
    while (set->head) RemoveRecordDefinition(set, set->head, 0);
    return EnsureDefaultEntries(0, CreateDefaultRecordDefinition(set, 0));
}
