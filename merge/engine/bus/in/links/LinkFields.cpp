/*
 * Moves link records between the bus's length-prefixed texts and dbLinkRec, and builds C strings
 * for clients. Inputs are copied into a cleared record field by field, outputs are filled from
 * one, and null pointers stand for texts not given or not wanted. Auxiliary keys live apart in a
 * memory handle owned by the record, which has to be released separately.
 */
#include "engine/bus/in/links/LinkFields.h"

#include <algorithm>
#include <cstring>

#include "dialogs/NameLists.h"
#include "engine/bus/in/BusText.h"
#include "memory/Pointers.h"

namespace {

// Copies a given length-prefixed text into its field; false when it does
// not fit. A missing text leaves the field empty.
bool PutField(uint8_t* field, std::size_t fieldSize, const uint8_t* text) {
    if (!text) return true;
    // The first byte is the length and takes one byte of the field itself, so a field of 32 bytes
    // holds at most 31 characters.
    if (text[0] > fieldSize - 1) return false;
    std::memcpy(field, text, text[0] + 1u);
    return true;
}

}  // namespace

// Zeroing the length byte is enough to make each text empty; the bytes behind it are left alone.
void LinkNameOutputs::Clear() const {
    for (uint8_t* out : {extractionRecord, key, rule, searchCriteria, styleRecord, notes[0], notes[1], notes[2]})
        if (out) out[0] = 0;
}

void LinkNameOutputs::Fill(const dbLinkRec& link) const {
    PutFieldText(extractionRecord, link.extractionRecord, sizeof link.extractionRecord);
    PutFieldText(key, link.key, sizeof link.key);
    PutFieldText(rule, link.rule, sizeof link.rule);
    PutFieldText(searchCriteria, link.searchCriteria, sizeof link.searchCriteria);
    PutFieldText(styleRecord, link.styleRecord, sizeof link.styleRecord);
    PutFieldText(notes[0], link.note1, sizeof link.note1);
    PutFieldText(notes[1], link.note2, sizeof link.note2);
    PutFieldText(notes[2], link.note3, sizeof link.note3);
}

char* NewCString(const std::string& text) {
    // The extra byte holds the terminating null. The block passes to the caller, who must also
    // expect null when memory runs out.
    char* block = static_cast<char*>(NewPtr(static_cast<uint32_t>(text.size() + 1)));
    if (!block) return nullptr;
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

char* JoinAuxiliaryKeys(MemHandle keys) {
    std::string joined;
    // A missing or empty handle counts as size 0, so the result is then an allocated empty string
    // and not null.
    const int32_t size = keys && *keys ? GetHandleSize(keys) : 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(size > 0 ? *keys : nullptr);
    // An entry that runs past the block ends the list.
    for (int32_t at = 0; bytes && at < size && at + 1 + bytes[at] <= size; at += 1 + bytes[at]) {
        // Empty entries add no separator: the bytes 2 A B 0 1 C give "AB, C".
        if (bytes[at] == 0) continue;
        if (!joined.empty()) joined += ", ";
        joined.append(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
    }
    return NewCString(joined);
}

bool LinkInputs::Put(dbLinkRec* link) const {
    *link = dbLinkRec{};
    // The chain stops at the first text that does not fit, and the record is then cleared again so
    // that no partly filled link is left.
    const bool fits = PutField(link->key, sizeof link->key, key) &&
                      PutField(link->extractionRecord, sizeof link->extractionRecord, extractionRecord) &&
                      PutField(link->searchCriteria, sizeof link->searchCriteria, searchCriteria) &&
                      PutField(link->styleRecord, sizeof link->styleRecord, styleRecord) &&
                      PutField(link->rule, sizeof link->rule, rule) && PutField(link->note1, sizeof link->note1, note1);
    if (!fits) {
        *link = dbLinkRec{};
        return false;
    }
    link->lk = linkFlag;
    link->am = secondFlag;
    return true;
}

bool PutAuxiliaryKeys(const PMString* keys, dbLinkRec* link) {
    if (!keys || keys->IsEmpty()) return true;
    // The handle is disposed here if splitting fails. On success the record owns it, and any
    // handle already in auxKey is replaced without being disposed.
    MemHandle list = NewHandle(0);
    if (!list) return false;
    if (SplitPMStringToPStrList(*keys, list) != 0) {
        DisposeHandle(list);
        return false;
    }
    link->auxKey = list;
    return true;
}

void ReleaseAuxiliaryKeys(dbLinkRec& link) {
    if (link.auxKey) DisposeHandle(link.auxKey);
    // Clearing the field makes a second release do nothing.
    link.auxKey = nullptr;
}
