// IEditBoxSelection: the selected character range of an edit box.
//
// Contract: positions are characters; both ends are clamped to the text's
// length and swapped when the end comes first, so Select(0, 0x7FFF) selects
// the whole text. Setting the text (ITextControlData) collapses the
// selection to the end of the new text.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IEditBoxSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEDITBOXSELECTION;
    static constexpr int32_t kSelectAll = 0x7FFF;

    virtual void Select(int32_t start, int32_t end) = 0;
    virtual void GetSelection(int32_t* start, int32_t* end) const = 0;
};
