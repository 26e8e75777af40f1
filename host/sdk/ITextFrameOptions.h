// ITextFrameOptions: the text options of a text frame (on the frame's
// multi-column text item, kMultiColumnItemBoss): its columns, the gutter
// between them, the four insets and the vertical justification. The
// composer sets the frame's text by them.
//
// Contract:
// - Kept with the document; changed only through the command that
//   ITextUtils::BuildSetFrameOptionsCmd makes (one undo step).
// - Values are points. Columns 1..kMaxColumns; gutter and insets 0..
//   kMaxLength; vertical justification one of the enum's values. The
//   command refuses anything else (and non-finite numbers); a damaged file
//   is brought into these ranges when it is read.
// - A new text frame has one column, a 12 pt gutter, no insets and its text
//   at the top.
// - GetColumnSize is the column sizer: the width and height of one column
//   inside the insets for the frame as it stands (either is 0 or less when
//   the frame is too small to take text).
// - Auto-sizing kAutoSizeHeight: the frame's height follows its text. Each
//   command that edits its story's text or formatting (insert, delete,
//   replace, move, attributes, styles) and each change of its options sets
//   the frame's height to what its text takes, in the same undo step, the
//   top edge and the width kept (a frame whose path is no rectangle keeps
//   its shape); the text never oversets for want of that frame's height,
//   and vertical justification has no room to act. A frame that shows no
//   line keeps its height.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"

class ITextFrameOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMEOPTIONS;

    static constexpr int32_t kMaxColumns = 40;
    static constexpr double kMaxLength = 100000;

    enum VerticalJustification : int32_t { kTop = 0, kCenter = 1, kBottom = 2 };
    enum AutoSizing : int32_t { kAutoSizeOff = 0, kAutoSizeHeight = 1 };

    struct Options {
        int32_t columns = 1;
        PMReal gutter = 12;
        PMReal insetLeft = 0;
        PMReal insetTop = 0;
        PMReal insetRight = 0;
        PMReal insetBottom = 0;
        VerticalJustification verticalJustification = kTop;
        AutoSizing autoSizing = kAutoSizeOff;

        friend bool operator==(const Options&, const Options&) = default;
    };

    virtual Options GetOptions() const = 0;
    virtual void GetColumnSize(PMReal* width, PMReal* height) const = 0;
};
