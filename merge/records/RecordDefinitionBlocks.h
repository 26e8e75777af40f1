// Blocks of a record-definition set's pool: signatures, rule data, entries
// and the names the plug-in's messages give its built-in entries.
#pragma once

#include <cstdint>
#include <cstring>

#include "memory/Pointers.h"
#include "memory/Pools.h"
#include "records/RecordDefinitionSet.h"
#include "strings/PStr255.h"

// A copy of a length-prefixed text in the set's pool; null when out of
// memory or for a null text.
uint8_t* CopyTextToPool(RecordDefinitionSet* set, const uint8_t* text);
// The same for a signature; a null one copies the built-in signature.
uint8_t* CopySignatureToPool(RecordDefinitionSet* set, const uint8_t* signature);
// A copy of a rule-data block (its pointer size) in the set's pool; null
// when out of memory (or for a null block).
uint8_t* CopyBlockToPool(RecordDefinitionSet* set, uint8_t* block);
// Message text `number` cut to an entry or definition name (31 bytes).
void GetMessageName(uint8_t (&name)[32], int16_t number);

// A zeroed entry of the set's pool, or null.
template <class Entry>
Entry* NewPoolEntry(RecordDefinitionSet* set) {
    auto* entry = static_cast<Entry*>(NewPoolPtr(sizeof(Entry), &set->pool));
    if (entry) std::memset(entry, 0, sizeof(Entry));
    return entry;
}

// The used slots of an entry list (filled from the first, without gaps).
template <class Entry>
int CountUsedSlots(Entry* const* slots, int capacity) {
    int used = 0;
    while (used < capacity && slots[used]) ++used;
    return used;
}

// The message numbers of the built-in definition and its entries.
inline constexpr int16_t kDefaultDefinitionMessage = 18;
inline constexpr int16_t kDefaultSearchCriteriaMessage = 19;
inline constexpr int16_t kDefaultExtractionRecordMessage = 20;
inline constexpr int16_t kDefaultStyleRecordMessage = 32;
