// IDrwEvtHandler: a handler of draw events (PDFExportIDs.h), registered with
// the session's draw-event dispatcher (DrawEventDispatcher.h) for the events
// it wants.
//
// Contract: called only for its registered events. Answers: 1 on
// kDrawShapeEvent keeps the item out; 1 on kBeginShapeEvent keeps the item's
// data (its picture, its text) out; 0 draws normally. Other answers count
// as 0.
#pragma once

#include <cstdint>

#include "PostScriptStream.h"
#include "UIDRef.h"

struct DrawEventData {
    int32_t flags = 0;      // kDrawForOutputFlag while drawing for print or export
    UIDRef item;            // the item being drawn, with its database
    UIDRef page;            // the page being drawn
    // During PostScript or EPS output the stream at the item (lines written
    // into it stand there); null in PDF export.
    PostScriptStream* postScriptPort = nullptr;
};

class IDrwEvtHandler {
public:
    virtual ~IDrwEvtHandler() = default;
    virtual int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) = 0;
};
