// IStoryThreadDict: a table's story threads by grid ID (interface 0x26C on
// kTableModelBoss).
//
// Contract: each cell's text is a thread of the anchoring story. A thread
// is [start, start + span) of that story's text; the span includes the
// cell's own end mark (a paragraph end), so an empty cell has span 1. The
// cell threads lie after the story's main thread. No text command crosses
// or removes a thread's end mark.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ITextModel.h"
#include "UIDRef.h"

class IStoryThreadDict : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYTHREADDICT;

    // The thread of the cell with `gridID`: its text model (a reference
    // added, when asked), its first index and span. False, outputs
    // unchanged, for an unknown grid ID or a story that is gone.
    virtual bool GetThread(int32_t gridID, ITextModel** textModel, int32_t* start, int32_t* span) const = 0;
    virtual int32_t GetThreadCount() const = 0;
};
