// IGraphicFrameData: the frame data of a spline item (interface 0x16CD).
// Every spline item is a frame: text frames and picture frames alike. A
// frame without text content is a graphic frame (IsGraphicFrame answers true
// and GetTextContentUID 0).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICFRAMEDATA;

    // True for every frame (the test callers ask first).
    virtual bool IsGraphicFrame() const = 0;
    // The frame's content (its first child), or kInvalidUID when empty.
    virtual UID GetContentUID() const = 0;
    virtual bool HasContent() const = 0;
    // The multi-column text item of a text frame; kInvalidUID for a frame
    // that holds no text.
    virtual UID GetTextContentUID() const = 0;
};
