// IStoryList: every story of a document, in the order they were made,
// placed in a frame or not (interface 0x238 on the document).
//
// The list follows the stories wherever they come from: made with a text
// frame or with kNewStoryCmdBoss (see ITextUtils), copied with their frame,
// deleted with their last frame or with kDeleteStoryCmdBoss.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IStoryList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTORYLIST;

    virtual int32_t GetStoryCount() const = 0;
    // The n-th story, or kInvalidUID outside 0..GetStoryCount()-1.
    virtual UID GetNthStoryUID(int32_t n) const = 0;
    // The position of `story` in the list, or -1.
    virtual int32_t GetStoryIndex(UID story) const = 0;
};
