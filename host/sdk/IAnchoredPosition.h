// IAnchoredPosition: where the composed text set an anchored object
// (interface 0x7F1572, on kInlineBoss). The object stands in the text at its
// anchor character as a box of its members' size; this answers the text
// frame (the spline) whose composition shows the anchor, and that box in the
// frame's inner coordinates (points, y down): its left at the anchor's pen
// position, its bottom on the line's baseline (with the baseline shift).
//
// Contract:
// - Answers follow the story's current text: the story is composed first
//   when its text, formatting or frames changed since it last was.
// - False (outputs unchanged) when the anchor is not composed (overset, no
//   fonts, a story without frames) or the object is not on its story's
//   owned-item strand at its anchor.
// - The object's geometry follows this answer: its inner-to-parent matrix
//   moves its members' box onto the box set, so its bounds, its
//   inner-to-spread matrix and its owner page are where the text set it.
//   Its bounds are in the coordinates of the spread of the frame that shows
//   the anchor (the anchoring frame's, unless the thread crosses spreads),
//   and its owner page is a page of that spread. When the anchor is not
//   composed, the stored matrix holds.
// - Main thread only.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IAnchoredPosition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDPOSITION;

    virtual bool GetComposedBox(UIDRef* frame, PMRect* box) const = 0;
};
