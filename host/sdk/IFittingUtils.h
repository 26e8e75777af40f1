// IFittingUtils: the fitting facade (11350); each operation runs its fitting
// command on `items` (frames or their placed items), one undo step:
//   F1 fill the frame proportionally (kFillFrameProportionallyCmdBoss)
//   F2 frame to content (kFitFrameToContentCmdBoss)
//   F3 content proportionally inside the frame (kFitContentPropCmdBoss)
//   F4 centre the content (kCenterContentInFrameCmdBoss)
//   F5 the same as F3.
// The fitting commands: content to frame scales the content to the frame's
// inner bounds (proportions not kept); the proportional fits keep the
// content's top-left at the frame's top-left, the filling one letting the
// overflow be clipped; frame to content makes the frame's path the
// content's bounds. Moving or resizing placed content never moves its frame.
#pragma once

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDList.h"

class IFittingUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFITTINGUTILS;

    virtual ErrorCode F1(const UIDList& items) = 0;
    virtual ErrorCode F2(const UIDList& items) = 0;
    virtual ErrorCode F3(const UIDList& items) = 0;
    virtual ErrorCode F4(const UIDList& items) = 0;
    virtual ErrorCode F5(const UIDList& items) = 0;
};
