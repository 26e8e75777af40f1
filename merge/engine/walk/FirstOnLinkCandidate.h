// FirstOnLinkCandidate: what both first-on callbacks share: the current
// record definition, one decoded link (with its own key-list handle) and
// the extraction record it names, and the rule that a link whose own key
// comes from the page or spread ("link on page", "link on spread") is never
// a candidate, so that first-on links cannot chain.
//
// Built on the stack with its callback; Status() is 0 when the record
// definition was found and the handle made, else 1 (then nothing is a
// candidate). Main thread only.
#pragma once

#include <cstdint>

#include "PMRect.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "links/VarLinkRec.h"

struct RecordDefinition;
struct ExtractionRecord;

class FirstOnLinkCandidate {
public:
    FirstOnLinkCandidate();
    ~FirstOnLinkCandidate();
    FirstOnLinkCandidate(const FirstOnLinkCandidate&) = delete;
    FirstOnLinkCandidate& operator=(const FirstOnLinkCandidate&) = delete;

    int32_t Status() const { return status; }
    // Decodes the stored link of `size` bytes; true when its extraction
    // record exists and takes its key some other way.
    bool Parse(const uint8_t* bytes, int32_t size);
    // Offers the last parsed link, at `bounds`, to the slots of its name entry.
    void Offer(FirstOnTable& table, const PMRect& bounds) const;

private:
    int32_t status = 1;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* extraction = nullptr;
    dbLinkRec link{};
};
