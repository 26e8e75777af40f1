// ITextFrameData: the text-frame data of a frame (interface 0xB301, on
// spline items): the multi-column text item (class kMultiColumnItemBoss) that
// holds the frame's text. The text model, its columns and the story live on
// that item (the text layer's interfaces).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class ITextFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMEDATA;

    virtual bool HasTextContent() const = 0;
    // kInvalidUID when the frame holds no text.
    virtual UID GetTextContentUID() const = 0;
};
