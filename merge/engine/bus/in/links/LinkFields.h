// The fields of a variable link as the bus hands them in and out: the
// names, key and notes copied to and from the caller's length-prefixed
// buffers, and the auxiliary keys as one text.
//
// Outside texts are never cut to fit a link's field: a key longer than 64
// characters or a name longer than 31 would name another record or entry,
// so such a link is refused instead.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"

// The caller's output buffers (256 bytes each, any may be null).
struct LinkNameOutputs {
    uint8_t* extractionRecord;
    uint8_t* key;
    uint8_t* rule;
    uint8_t* searchCriteria;
    uint8_t* styleRecord;
    uint8_t* notes[3];

    void Clear() const;
    void Fill(const dbLinkRec& link) const;
};

// The auxiliary keys of a link joined by ", " in a new C-string block (the
// caller's), an empty text for none; null only when memory runs out.
char* JoinAuxiliaryKeys(MemHandle keys);
// A copy of `text` in a new C-string block (the caller's); null when memory
// runs out.
char* NewCString(const std::string& text);

// The given texts of a link that a client builds (length-prefixed, any may
// be null). Put copies them into a cleared record; false, with the record
// left cleared, when one is longer than its field.
struct LinkInputs {
    const uint8_t* key = nullptr;
    const uint8_t* extractionRecord = nullptr;
    const uint8_t* searchCriteria = nullptr;
    const uint8_t* styleRecord = nullptr;
    const uint8_t* rule = nullptr;
    const uint8_t* note1 = nullptr;
    uint8_t linkFlag = 0;
    uint8_t secondFlag = 0;

    bool Put(dbLinkRec* link) const;
};

// Frees the link's auxiliary-key list, if any.
void ReleaseAuxiliaryKeys(dbLinkRec& link);

// Splits a host string of auxiliary keys (commas between them) into the
// link's key list, a new handle. False when a key is longer than a list
// entry may be or memory runs out (the link keeps no list then).
bool PutAuxiliaryKeys(const PMString* keys, dbLinkRec* link);
