// IPictureSetData: the two pictures of a toggle widget (off and on).
//
// Contract: a picture ID of 0 means none; the widget keeps its current
// picture then.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IPictureSetData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPICTURESETDATA;

    virtual RsrcID GetFirstPicture() const = 0;
    virtual RsrcID GetSecondPicture() const = 0;
    virtual void SetPictures(RsrcID first, RsrcID second) = 0;
};
