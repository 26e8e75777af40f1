// IClipSettingsCmdData: the settings kClipSettingsCmdBoss gives the placed
// items of its item list (or the placed items of the frames in it). The
// command refuses a type outside 0..4, options outside 1|2|4|8 and more
// than 64 KiB of bytes.
#pragma once

#include "IClipSettings.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"

class IClipSettingsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPSETTINGSCMDDATA;

    virtual void Set(const ClipValues& values) = 0;
    virtual const ClipValues& Get() const = 0;
};
