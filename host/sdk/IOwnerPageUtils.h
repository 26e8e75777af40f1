// IOwnerPageUtils: which page an item lies on (interface 2098, on the
// session).
//
// The owner page of an item is found for its top-level item (an anchored
// item first follows its anchor to the anchoring frame): the page of the
// item's spread whose bounds its path bounds overlap most; when it overlaps
// none, the spread itself (the item lies on the pasteboard). A page is its
// own owner page. A master spread's items are owned by its master pages.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDRef.h"

class IOwnerPageUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOWNERPAGEUTILS;

    // The owner page, or the spread when the item lies on no page;
    // kInvalidUID for an item that is on no spread.
    virtual UID GetOwnerPageUID(const UIDRef& item) const = 0;
    // True for a page of a master spread.
    virtual bool IsMasterPage(const UIDRef& page) const = 0;
    // True when the item lies on a page (its owner is a page).
    virtual bool IsItemOnPage(const UIDRef& item) const = 0;
    // True when the item lies on a spread but on none of its pages.
    virtual bool IsItemOnPasteboard(const UIDRef& item) const = 0;
    // Turns a document page index into the index of the spread that holds
    // the page and the page's index there. False (and -1 in both) when the
    // index names no document page.
    virtual bool GetPageByIndex(IDataBase* db, int32_t pageIndex, int32_t* spreadIndex,
                                int32_t* pageInSpread) const = 0;
};
