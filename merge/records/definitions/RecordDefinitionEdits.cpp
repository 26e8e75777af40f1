/*
 * Carries out get, put, store and delete requests that arrive in edit blocks. Entry requests find
 * the current definition, choose one of its lists through EntryKind and search or change the
 * slots, which stay filled from the front. Definition requests go by name: a get copies the scalar
 * part out, while a store builds a complete new definition, lays the image over it and only then
 * removes what it replaces. Both kinds work on the loaded set and its dirty flag, and a nonzero
 * incoming status ends a request before the edit block is touched.
 */
#include "records/definitions/RecordDefinitionEdits.h"

#include <cstring>

#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "strings/PStr255.h"

namespace {

// Byte offsets of the two pointers inside an edit image, which has the layout of the start of
// RecordDefinition. The assertion keeps the rule-data pointer wholly within the bytes that are
// copied.
constexpr std::size_t kSignatureSlot = offsetof(RecordDefinition, signature);
constexpr std::size_t kRuleDataSlot = offsetof(RecordDefinition, ruleSetData2);
static_assert(kRuleDataSlot + sizeof(uint8_t*) <= kRecordDefinitionScalarSize);

void MarkLoadedSetDirty() {
    if (LoadedRecordDefinitionSets) LoadedRecordDefinitionSets->dirty = 1;
}

// The field is cleared first because it may still hold a longer name from the copied record, whose
// tail would otherwise remain behind the new one.
void StoreName(uint8_t (&field)[32], const uint8_t* name) {
    std::memset(field, 0, sizeof field);
    CopySpanToPStr(field, name[0], name + 1, sizeof field);
}

// Returns the slot index, or -1 for an empty name or no match. Case is ignored, so "Main" finds
// "MAIN", and the comparison function returns 0 for equal names.
template <class Entry>
int FindEntry(Entry* const* slots, int capacity, const uint8_t* name) {
    if (IsEmptyPStr(name)) return -1;
    for (int i = 0; i < capacity && slots[i]; ++i)
        if (EqualPStrNoCase(slots[i]->name, name) == 0) return i;
    return -1;
}

// The put: overwrite the entry of that name, or add one (in name order when
// `sorted`, else at the end) while the list has room.
template <class Entry>
int16_t PutEntry(RecordDefinitionSet* set, Entry** slots, int capacity, bool sorted, int16_t noMemory,
                 const uint8_t* name, const Entry* record) {
    if (!set || !slots || !record || IsEmptyPStr(name)) return 0;
    const int found = FindEntry(slots, capacity, name);
    if (found >= 0) {
        std::memcpy(slots[found], record, sizeof(Entry));
        // The record brought its own name along in the copy; the requested name replaces it.
        StoreName(slots[found]->name, name);
        return 0;
    }
    const int used = CountUsedSlots(slots, capacity);
    // Tested before allocating, so a full list takes no block from the pool, and slots[used] is
    // sure to exist for the shift below.
    if (used >= capacity) return 0;
    Entry* entry = NewPoolEntry<Entry>(set);
    if (!entry) return noMemory;
    std::memcpy(entry, record, sizeof(Entry));
    StoreName(entry->name, name);
    int at = used;
    if (sorted) {
        // The list stays in order of the names the entries carry.
        at = 0;
        while (at < used && ComparePStr(slots[at]->name, entry->name) <= 0) ++at;
        // Moves from the back so that no pointer is overwritten before it has been moved. Adding
        // "B" to "A", "C" gives `at` 1: "C" goes to slot 2 and "B" takes slot 1.
        for (int i = used; i > at; --i) slots[i] = slots[i - 1];
    }
    slots[at] = entry;
    return 0;
}

template <class Entry>
void DeleteEntry(RecordDefinitionSet* set, Entry** slots, int capacity, const uint8_t* name) {
    const int found = FindEntry(slots, capacity, name);
    if (found < 0) return;
    DisposePoolPtr(slots[found], &set->pool);
    // The freed entry's slot is not cleared yet, so it is still counted; clearing it first would
    // end the count there. With three entries and `found` 1, slot 2 moves to slot 1 and slot 2
    // becomes null.
    const int used = CountUsedSlots(slots, capacity);
    for (int i = found; i + 1 < used; ++i) slots[i] = slots[i + 1];
    slots[used - 1] = nullptr;
}

// What differs between the three kinds of entry.
template <class Entry, int kCapacityValue, Entry* (RecordDefinition::*kList)[kCapacityValue], bool kSortedValue,
          int16_t kNoMemoryValue>
struct KindOf {
    static Entry** Slots(RecordDefinition* d) { return d->*kList; }
    static constexpr int kCapacity = kCapacityValue;
    static constexpr bool kSorted = kSortedValue;
    static constexpr int16_t kNoMemory = kNoMemoryValue;
    static int16_t Put(RecordDefinitionSet* set, RecordDefinition* d, const uint8_t* name, const Entry* record) {
        return d ? PutEntry(set, Slots(d), kCapacity, kSorted, kNoMemory, name, record) : 0;
    }
};

// Ties each edit block type to its list, capacity, ordering and out-of-memory status, so that one
// EditEntry serves all three kinds. Only extraction records are kept sorted.
template <class Edit>
struct EntryKind;
template <>
struct EntryKind<ExtractionRecordEdit>
    : KindOf<ExtractionRecord, kMaxExtractionRecords, &RecordDefinition::extractionRecords, true, 44> {};
template <>
struct EntryKind<SearchCriteriaEdit>
    : KindOf<SearchCriteria, kMaxSearchCriteria, &RecordDefinition::searchCriteria, false, 43> {};
template <>
struct EntryKind<StyleRecordEdit> : KindOf<StyleRecord, kMaxStyleRecords, &RecordDefinition::styleRecords, false, 98> {};

// The returned status and edit->result are separate: a get that finds no entry returns 0 and puts
// -1 in the block.
template <class Edit>
int16_t EditEntry(Edit* edit, int16_t status) {
    if (status) return status;
    if (!edit) return 0;
    edit->result = 0;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!set || !definition) return 0;
    using Kind = EntryKind<Edit>;
    auto** slots = Kind::Slots(definition);
    switch (edit->action) {
    case kEditGet: {
        const int found = FindEntry(slots, Kind::kCapacity, edit->name);
        if (found < 0) {
            edit->result = -1;
        } else {
            // Replaces the block's whole record, including the name inside it. When nothing is
            // found, the record keeps its former contents.
            std::memcpy(&edit->record, slots[found], sizeof edit->record);
        }
        return 0;
    }
    case kEditPut: {
        const int16_t result = Kind::Put(set, definition, edit->name, &edit->record);
        if (result == 0) set->dirty = 1;
        return result;
    }
    case kEditDelete:
        DeleteEntry(set, slots, Kind::kCapacity, edit->name);
        set->dirty = 1;
        return 0;
    default:
        return 0;
    }
}

// Runs `edit` only when the current definition is found; the lookup's
// status passes on.
template <class Edit, class Run>
int16_t WithCurrentDefinition(Edit* edit, int16_t status, Run run) {
    if (status) return status;
    if (!edit) return 0;
    edit->result = 0;
    RecordDefinition* current = nullptr;
    const int16_t lookup = FindCurrentRecordDefinition(&current, 0);
    if (lookup || !current) return lookup;
    // `run` receives no definition and does its own lookup. This first lookup serves as a guard
    // and as the source of the status, which EditEntry itself ignores.
    return run(edit, int16_t{0});
}

template <class Edit>
int16_t EditCurrentEntry(Edit* edit, int16_t status) {
    return WithCurrentDefinition(edit, status, EditEntry<Edit>);
}

// A store reads the signature text through the image's pointer; it is used
// only while it still is the signature of a loaded definition, never once
// freed. Otherwise (or without one) the built-in signature goes in.
const uint8_t* UsableSignature(const uint8_t* pointer) {
    // Only addresses are compared. The text behind `pointer` is not read here, since its block may
    // already be gone.
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!pointer || !set || !set->head) return nullptr;
    const RecordDefinitionNode* node = set->head;
    do {
        if (node->definition->signature == pointer) return pointer;
        node = node->next;
    } while (node != set->head);
    return nullptr;
}

// The image's field table, in name order, without entries whose name is
// empty.
void RebuildFieldTable(RecordDefinition* target, const RecordDefinition& image) {
    // TakeImage has just copied the unsorted table, so it is cleared and filled again; the slots
    // behind the last named entry stay zero.
    std::memset(target->fieldName, 0, sizeof target->fieldName);
    int used = 0;
    for (int i = 0; i < kMaxFieldEntries && used < kMaxFieldEntries; ++i) {
        FieldEntry entry;
        std::memcpy(&entry, &image.fieldName[i], sizeof entry);
        if (entry.name[0] == 0) continue;
        int at = 0;
        while (at < used && ComparePStr(target->fieldName[at].name, entry.name) <= 0) ++at;
        // An insertion sort that keeps entries of equal name in image order. For "b", "", "a" the
        // empty one is skipped, then "a" finds `at` 0, "b" moves to slot 1 and "a" goes into slot
        // 0. There is room for the shift because `used` is below the table size.
        std::memmove(&target->fieldName[at + 1], &target->fieldName[at], sizeof(FieldEntry) * (used - at));
        std::memcpy(&target->fieldName[at], &entry, sizeof entry);
        ++used;
    }
}

// Copies the image's scalar part into `target`, keeping its own name,
// signature and second rule-data block.
void TakeImage(RecordDefinition* target, const RecordDefinition& image) {
    // The image's signature may point to freed text, and its rule-data slot holds the address of a
    // caller's variable. Neither may end up in a pool definition, so the target's own values are
    // put back after the copy.
    uint8_t name[sizeof target->name];
    std::memcpy(name, target->name, sizeof name);
    uint8_t* signature = target->signature;
    uint8_t* ruleData = target->ruleSetData2;
    std::memcpy(static_cast<void*>(target), &image, kRecordDefinitionScalarSize);
    std::memcpy(target->name, name, sizeof name);
    target->signature = signature;
    target->ruleSetData2 = ruleData;
}

// The edit's name is the name to store under, the image's name the definition to start from.
// Storing "B" from an image named "A" copies "A" to a new "B", applies the image, then drops an
// older "B" and, when replacing, "A" as well.
int16_t StoreInto(RecordDefinitionSet* set, RecordDefinitionEdit* edit, const RecordDefinition& image,
                  uint8_t replace) {
    const uint8_t* copyName = image.name;
    if (replace && IsEmptyPStr(copyName)) return 0;
    // Looked up before the new definition goes in, because afterwards two could carry this name.
    RecordDefinitionNode* existing = nullptr;
    FindRecordDefinitionNode(set->head, edit->name, &existing, 0);
    RecordDefinitionNode* source = nullptr;
    FindRecordDefinitionNode(set->head, copyName, &source, 0);
    // This text may belong to `existing` or `source`, one more reason why both stay until the new
    // definition has its own copy.
    const uint8_t* signature = UsableSignature(image.signature);

    RecordDefinitionNode* made = nullptr;
    int16_t error = 0;
    if (source) {
        error = CopyRecordDefinition(set, source, edit->name, signature, &made, 0);
    } else {
        uint8_t criteria[32], extraction[32], style[32];
        GetMessageName(criteria, kDefaultSearchCriteriaMessage);
        GetMessageName(extraction, kDefaultExtractionRecordMessage);
        GetMessageName(style, kDefaultStyleRecordMessage);
        const uint8_t none[1] = {0};
        error = NewRecordDefinition(set, edit->name, signature, criteria, extraction, none, style, &made, 0);
        // NewRecordDefinition leaves a half-built definition in the list on failure, so it is
        // removed here. CopyRecordDefinition cleans up after itself and leaves `made` null.
        if (error && made) RemoveRecordDefinition(set, made, 0);
    }
    if (error || !made) return error;

    RecordDefinition* definition = made->definition;
    TakeImage(definition, image);
    uint8_t** variable = GetEditRuleDataVariable(*edit);
    // Without a variable, or with a null pointer in it, the new definition keeps the rule data it
    // was built with.
    if (variable && *variable) {
        uint8_t* copy = CopyBlockToPool(set, *variable);
        if (!copy) {
            // Only the new definition is dropped. The ones to be replaced are still in the list,
            // so a failed store leaves them as they were.
            RemoveRecordDefinition(set, made, 0);
            return 317;
        }
        DisposePoolPtr(definition->ruleSetData2, &set->pool);
        definition->ruleSetData2 = copy;
    }
    RebuildFieldTable(definition, image);

    if (existing) RemoveRecordDefinition(set, existing, 0);
    // When both names lead to the same definition, it was freed just above; the comparison
    // prevents a second removal.
    if (replace && source && source != existing) RemoveRecordDefinition(set, source, 0);
    return 0;
}

}  // namespace

// ---- the image ---------------------------------------------------------------

void ReadEditImage(const RecordDefinitionEdit& edit, RecordDefinition* definition) {
    if (definition) std::memcpy(static_cast<void*>(definition), edit.image, kRecordDefinitionScalarSize);
}

void WriteEditImage(RecordDefinitionEdit* edit, const RecordDefinition& definition) {
    if (edit) std::memcpy(edit->image, &definition, kRecordDefinitionScalarSize);
}

uint8_t* GetEditSignature(const RecordDefinitionEdit& edit) {
    uint8_t* pointer = nullptr;
    // The image is a plain byte array, so the pointer is copied out bytewise instead of being read
    // through a cast.
    std::memcpy(&pointer, edit.image + kSignatureSlot, sizeof pointer);
    return pointer;
}

uint8_t** GetEditRuleDataVariable(const RecordDefinitionEdit& edit) {
    uint8_t** variable = nullptr;
    std::memcpy(&variable, edit.image + kRuleDataSlot, sizeof variable);
    return variable;
}

void SetEditRuleDataVariable(RecordDefinitionEdit* edit, uint8_t** variable) {
    if (edit) std::memcpy(edit->image + kRuleDataSlot, &variable, sizeof variable);
}

// ---- entries -----------------------------------------------------------------

int16_t EditCurrentExtractionRecord(ExtractionRecordEdit* edit, int16_t status) {
    return EditCurrentEntry(edit, status);
}
int16_t EditCurrentSearchCriteria(SearchCriteriaEdit* edit, int16_t status) { return EditCurrentEntry(edit, status); }
int16_t EditCurrentStyleRecord(StyleRecordEdit* edit, int16_t status) { return EditCurrentEntry(edit, status); }
int16_t EditExtractionRecord(ExtractionRecordEdit* edit, int16_t status) { return EditEntry(edit, status); }
int16_t EditSearchCriteria(SearchCriteriaEdit* edit, int16_t status) { return EditEntry(edit, status); }
int16_t EditStyleRecord(StyleRecordEdit* edit, int16_t status) { return EditEntry(edit, status); }

int16_t PutExtractionRecord(const uint8_t* name, const ExtractionRecord* record, int16_t status) {
    if (status) return status;
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!LoadedRecordDefinitionSets || !definition) return 0;
    const int16_t result = PutExtractionRecordIn(LoadedRecordDefinitionSets, definition, name, record, 0);
    if (result == 0) MarkLoadedSetDirty();
    return result;
}

int16_t PutExtractionRecordIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                              const ExtractionRecord* record, int16_t status) {
    return status ? status : EntryKind<ExtractionRecordEdit>::Put(set, definition, name, record);
}

int16_t PutSearchCriteriaIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                            const SearchCriteria* record, int16_t status) {
    return status ? status : EntryKind<SearchCriteriaEdit>::Put(set, definition, name, record);
}

int16_t PutStyleRecordIn(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                         const StyleRecord* record, int16_t status) {
    return status ? status : EntryKind<StyleRecordEdit>::Put(set, definition, name, record);
}

// ---- definitions -------------------------------------------------------------

int16_t GetRecordDefinitionCopy(RecordDefinitionEdit* edit, int16_t status) {
    if (status) return status;
    if (!edit) return 0;
    // Set to -1 first, so a failed lookup, a missing definition and a failed allocation all leave
    // it there; only a complete get sets 0.
    edit->result = -1;
    RecordDefinition* definition = nullptr;
    if (int16_t lookup = FindRecordDefinition(edit->name, &definition, 0)) return lookup;
    if (!definition) return 0;
    // Fetched before WriteEditImage, which overwrites this slot with the definition's own block
    // pointer, and put back afterwards.
    uint8_t** variable = GetEditRuleDataVariable(*edit);
    WriteEditImage(edit, *definition);
    SetEditRuleDataVariable(edit, variable);
    if (variable) {
        *variable = nullptr;
        if (definition->ruleSetData2) {
            const int32_t size = GetPtrSize(definition->ruleSetData2);
            // Allocated outside the set's pool, so the caller's copy does not depend on the
            // definition staying loaded.
            auto* copy = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(size)));
            if (!copy) return 316;
            if (size > 0) std::memcpy(copy, definition->ruleSetData2, static_cast<std::size_t>(size));
            *variable = copy;
        }
    }
    edit->result = 0;
    return 0;
}

int16_t StoreRecordDefinition(RecordDefinitionEdit* edit, uint8_t replace, int16_t status) {
    if (status) return status;
    if (!edit) return 0;
    edit->result = 0;
    RecordDefinitionSet* set = LoadedRecordDefinitionSets;
    if (!set || IsEmptyPStr(edit->name)) return 0;
    // The image fills only the scalar part, so the zeroed allocation leaves the rest of the
    // structure empty. Every return of StoreInto comes back here, where the block is freed.
    auto* image = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
    if (!image) return 41;
    ReadEditImage(*edit, image);
    const int16_t result = StoreInto(set, edit, *image, replace);
    DisposePtr(image);
    return result;
}

int16_t EditRecordDefinition(RecordDefinitionEdit* edit, int16_t status) {
    if (status) return status;
    if (!edit) return 0;
    edit->result = 0;
    int16_t result = 0;
    switch (edit->action) {
    case kEditGet:
        return GetRecordDefinitionCopy(edit, 0);
    case kEditStoreReplacing:
    case kEditStoreAsNew:
        // Action 2 passes 1 and the source definition is removed; action 4 passes 0 and it stays.
        result = StoreRecordDefinition(edit, edit->action == kEditStoreReplacing ? 1 : 0, 0);
        break;
    case kEditDelete:
        result = DeleteRecordDefinition(edit->name, 0);
        break;
    default:
        return 0;
    }
    // StoreRecordDefinition does not set the dirty flag itself, so it is set here once the store
    // has succeeded.
    if (result == 0) MarkLoadedSetDirty();
    return result;
}

// A current definition is only the condition for running: the edit itself goes by edit->name,
// which may be a different definition.
int16_t EditCurrentRecordDefinition(RecordDefinitionEdit* edit, int16_t status) {
    return WithCurrentDefinition(edit, status, EditRecordDefinition);
}
