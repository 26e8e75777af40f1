// IComposition: the composition of a story, or of every story of a
// document (interface 0x253 on kTextStoryBoss and on kDocBoss).
//
// Contract:
// - The host keeps each story's composition and sets it again when its
//   text, attributes or frames changed (by any command, rollback or undo);
//   the damage start is the first text index (the start of its paragraph)
//   from which what is kept does not match the text, -1 when it matches
//   (for a document: the least of its stories'). ResetDamage(start) makes
//   the next composition set the text again from `start` whatever is kept;
//   ResetDamage(0) the whole text.
// - Recompose answers 0 on success, 1 when the object is no story or
//   document of an open database or no fonts are available.
// - Refresh brings what shows the composition up to date (the host draws
//   from the kept composition, so it only recomposes what changed); 0 on
//   success, 1 as above.
// - Not persistent; main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IComposition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMPOSITION;

    virtual void ResetDamage(int32_t start) = 0;
    virtual int32_t GetDamageStart() const = 0;
    virtual int32_t Recompose() = 0;
    virtual int32_t Refresh() = 0;
};
