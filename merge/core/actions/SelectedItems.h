// What the menu actions and their states take from the selection: the
// selected page items (the frame suite's list, or the first frame of the
// story that holds the text selection) and the one text frame some tools
// need. Main thread only.
#pragma once

#include "UIDList.h"
#include "UIDRef.h"

class IActiveContext;

// The given context, or the session's when none is given.
IActiveContext* ActionContext(IActiveContext* given);

struct SelectedPageItems {
    UIDList items;
    bool fromFrameSuite = false;  // the frame suite's list, not a story's frame
};

// With the frame suite: its selected page items (its status goes to
// EngineStatus). With only a text selection: the first frame of its story,
// when the story has one. Otherwise empty.
SelectedPageItems GetSelectedPageItems(IActiveContext* context);
// The one page item the frame suite lists, or an empty reference (also with
// two or more, or without the frame suite).
UIDRef OneFrameSuiteItem(IActiveContext* context);
// The selected page item when it is exactly one text frame, else empty.
UIDRef OneTextFrame(IActiveContext* context);
// The first selected page item (frame suite), or the first frame of the
// selected story; empty without either.
UIDRef FirstSelectedPageItem(IActiveContext* context);
bool IsTextFrameItem(const UIDRef& item);
