// IPageList: the document pages of a document in page order, over all its
// spreads (interface 1324, on the document). Master pages are not in it.
//
// GetPageString writes a page's number as text, with three options:
//   includePrefix   1: the section prefix goes before the number (whether or
//                   not the section includes it in its page numbers);
//   absolute        1: the page's position in the document (index + 1),
//                   arabic, without prefix: the other two options are
//                   ignored;
//   useStyle        1: the number in the section's numbering style; 0 arabic.
// So (1, 0, 1) gives the page's label ("A-iv") and (1, 1, 1) its position
// ("7"). A page that is not a document page gives an empty string.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGELIST;

    virtual int32_t GetPageCount() const = 0;
    virtual UID GetNthPageUID(int32_t index) const = 0;
    // The page's index in the document, or -1 (no document page).
    virtual int32_t GetPageIndex(UID page) const = 0;
    virtual PMString GetPageString(UID page, int16_t includePrefix, int16_t absolute, int16_t useStyle) const = 0;
    // The page as the section numbering shows it: the number in the section's
    // style, with the prefix when the section includes it.
    virtual PMString GetPageName(UID page) const = 0;
};
