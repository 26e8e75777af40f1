// The host's side of drag and drop (host/sdk/DragDrop.h): the session's
// drag controller, the hit tests a drop needs, and one whole drag as the
// headless driver plays it.
#pragma once

#include <string>
#include <vector>

#include "DragDrop.h"
#include "HostExport.h"
#include "IControlView.h"

namespace host::ui {

// The topmost shown page item of the view's spread whose bounds hold the
// window point; UIDRef::gNull when none.
HOST_API UIDRef ItemUnderPoint(const IPMUnknown* layoutView, const PMPoint& windowPoint);

// The row before which a drop at `y` (the list's own coordinates, from its
// top) lands: the first row whose middle lies below `y`, else the row count.
HOST_API int32_t DropBeforeIndex(const IControlView* list, PMReal y);

// One scripted drag: from row `row` of the list `source` (selected first)
// onto the layout view `view` at `windowPoint`, or onto the list box
// `targetList` at `listY`.
struct DragRequest {
    IControlView* source = nullptr;
    int32_t row = 0;
    IPMUnknown* view = nullptr;
    PMPoint windowPoint;
    IControlView* targetList = nullptr;
    PMReal listY = 0;
};

// What came of it.
struct DragOutcome {
    bool started = false;         // the source agreed and put content in
    PMRect outline;               // system coordinates
    std::vector<PMFlavor> flavors;
    bool accepted = false;        // a target accepted; else it answered "won't accept"
    std::string response;         // "copy", "move" or "won't accept"
    CursorID enterCursor = 0, withinCursor = 0;
    CursorID dragCursor = 0;      // the source's own cursor for the answer (0: none)
    DragDropTargetInfo target;
    bool dropped = false;         // the target took the drop (its answer 0)
    int32_t dropResult = -1;
    std::string problem;          // why the drag could not be played
};

HOST_API DragOutcome PlayDrag(const DragRequest& request);

}  // namespace host::ui
