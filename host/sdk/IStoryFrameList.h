// IStoryFrameList: the text frames that show a story, in thread order (on a
// story). Its entries are the frames' text items (IMultiColumnTextFrame);
// an empty list is an orphan story, placed nowhere.
//
// The list follows the frames: a frame deleted, or threaded elsewhere,
// leaves it without a command of its own.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IStoryFrameList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYFRAMELIST;

    virtual int32_t GetFrameCount() const = 0;
    // The n-th frame's text item, or kInvalidUID outside the list.
    virtual UID GetNthFrameUID(int32_t n) const = 0;
    // The position of a text item in the list, or -1.
    virtual int32_t GetFrameIndex(UID textItem) const = 0;
};
