// IFrameContentKind: what a frame is for (interface 0x16201, on spline
// items). A frame made for text holds a multi-column text item; a frame made
// for a picture holds a placed item or nothing; an unassigned frame (a shape)
// holds nothing. Convert a frame to a text frame with
// kConvertToTextFrameCmdBoss.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IFrameContentKind : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMECONTENTKIND;

    enum ContentKind : int32_t {
        kUnassigned = 0,
        kText = 1,
        kGraphic = 2,
    };
    virtual ContentKind GetContentKind() const = 0;
    // The frame holds a child (its text content or its picture).
    virtual bool HasContent() const = 0;
};
