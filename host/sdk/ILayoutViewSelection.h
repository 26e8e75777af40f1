// ILayoutViewSelection: what a layout view selects (interface
// IID_ILAYOUTVIEWSELECTION on a layout window). The view's selection is the
// session's (ISelectionManager.h); these calls act on it for the document
// the view shows.
//
// - SelectItems replaces the selected items; items of another document are
//   refused (false). Scroll choice 2 scrolls the first item into view; 0
//   leaves the view where it is.
// - ScrollItemIntoView centres the view on the item's pasteboard bounds.
// - SelectTextRange selects start..start + length of a story of the view's
//   document (false otherwise).
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "UIActionConstants.h"
#include "UIDList.h"
#include "UIDRef.h"

class ILayoutViewSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEWSELECTION;

    enum ScrollChoice : int32_t { kDontScroll = 0, kScrollIntoView = 2 };

    virtual void DeselectAll() = 0;
    virtual bool SelectItems(const UIDList& items, ScrollChoice scroll) = 0;
    virtual bool ScrollItemIntoView(const UIDRef& item) = 0;
    virtual bool SelectTextRange(const UIDRef& story, int32_t start, int32_t length) = 0;
};
