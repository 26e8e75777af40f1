// Page-item utilities: the layout views. The host runs headless: a view
// records the document and page it shows and draws nothing, so scrolling and
// redrawing have nothing to do here.
#pragma once

#include <cstdint>

class ILayoutControlData;
class IPMUnknown;

// The front document's layout view (one reference), or null.
ILayoutControlData* GetActiveLayoutView();
// `shownIsMaster` is 1 when the front layout view of the document shows a
// master page. 0 done; 1 when the object has no database or no front view of
// its document is found.
int32_t IsFrontViewOnMasterPage(const IPMUnknown* document, int16_t* shownIsMaster);
