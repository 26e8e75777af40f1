// Page-item utilities: the layout views. The host runs headless: a view
// records the document and page it shows, where it is scrolled to and how
// often it was asked to redraw, and draws nothing.
#pragma once

#include <cstdint>

class ILayoutControlData;
class IPMUnknown;
class UIDRef;

// The front document's layout view (one reference), or null.
ILayoutControlData* GetActiveLayoutView();
// `shownIsMaster` is 1 when the front layout view of the document shows a
// master page. 0 done; 1 when the object has no database or no front view of
// its document is found.
int32_t IsFrontViewOnMasterPage(const IPMUnknown* document, int16_t* shownIsMaster);
// Scrolls the view so that the top-left corner of the item's pasteboard
// bounds is shown; callers select the item first. 1 when scrolled, 0 for a
// null view or one that cannot scroll.
int32_t ScrollViewToItem(ILayoutControlData* view, const UIDRef& item);
// Asks the front layout view to redraw; nothing without one.
void RefreshLayoutView();
