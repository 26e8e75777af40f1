// ITextSelection: selecting text (interface 0x1D30F on the text selection).
//
// SelectText selects start..end of `story` (a caret when end == start),
// clipped to the story's text; the two further arguments are the callers'
// options (scroll 1 or 0, and an optional view, which may be null) and do
// not change what is selected. False, the selection unchanged, for a story
// that does not exist or start > end.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "UIActionConstants.h"
#include "UIDRef.h"

class ITextSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTSELECTION;

    virtual bool SelectText(const UIDRef& story, int32_t start, int32_t end, int32_t scroll, IPMUnknown* view) = 0;
};
