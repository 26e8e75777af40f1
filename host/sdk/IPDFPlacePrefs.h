// IPDFPlacePrefs: the PDF place preferences on the session workspace, used
// by the next import whose caller passes no page options.
//
// Contract: the page is 1-based; the crop codes are 0 bounding box of the
// visible content, 1 the same (kept as its own value), 2 art box, 3 crop
// box, 4 trim box, 5 bleed box, 6 media box, 7 bounding box of all content.
// A box a page lacks falls back to the crop box, then the media box. Set
// refuses a crop code outside 0..7 (false, nothing changed).
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PlaceIDs.h"

class IPDFPlacePrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFPLACEPREFS;
    enum CropCode : int32_t {
        kCropContent = 0, kCropContentToo = 1, kCropArt = 2, kCropCrop = 3,
        kCropTrim = 4, kCropBleed = 5, kCropMedia = 6, kCropAllContent = 7
    };

    virtual int32_t GetPage() const = 0;
    virtual int32_t GetCropCode() const = 0;
    virtual bool GetTransparentBackground() const = 0;
    virtual bool Set(int32_t page, int32_t cropCode, bool transparentBackground) = 0;
};
