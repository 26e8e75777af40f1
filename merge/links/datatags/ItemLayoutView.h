// The layout view a page item is shown in, as the record-definition slug's
// text clipping needs it.
#pragma once

#include "UIDRef.h"

// The layout object (the document shown) of the view whose window shows
// `item`, through the host's content-to-window utility; the null
// reference for no item or an item shown in no window.
UIDRef GetItemLayoutViewRef(const UIDRef& item);
