// Blocks of a record-definition set's pool: signatures, rule data, entries
// and the names the plug-in's messages give its built-in entries.
#pragma once

#include <cstdint>
#include <cstring>

#include "memory/Pointers.h"
#include "memory/Pools.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PStr255.h"
#include "strings/PStrCompare.h"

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

// Links `item` into a circular doubly linked list (`next`, `previous`) in
// ascending case-sensitive order of `nameOf(element)`: before the first
// element whose name is greater, so equal names follow. *head is the first.
template <class Link, class NameOf>
void LinkInNameOrder(Link** head, Link* item, NameOf nameOf) {
    Link* first = *head;
    if (!first) {
        item->next = item->previous = item;
        *head = item;
        return;
    }
    Link* before = first;
    do {
        if (ComparePStr(nameOf(before), nameOf(item)) > 0) break;
        before = before->next;
    } while (before != first);
    item->next = before;
    item->previous = before->previous;
    before->previous->next = item;
    before->previous = item;
    if (before == first && ComparePStr(nameOf(first), nameOf(item)) > 0) *head = item;
}

// The message numbers of the built-in definition and its entries.
inline constexpr int16_t kDefaultDefinitionMessage = 18;
inline constexpr int16_t kDefaultSearchCriteriaMessage = 19;
inline constexpr int16_t kDefaultExtractionRecordMessage = 20;
inline constexpr int16_t kDefaultStyleRecordMessage = 32;
