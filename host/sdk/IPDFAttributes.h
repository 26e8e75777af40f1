// IPDFAttributes: the page a placed PDF or host document shows.
//
// Contract: GetPageIndex answers the page actually placed, from 0 (a page
// asked for past the end places the last page, below 1 the first);
// GetPageCount the file's pages; GetCropCode the box code it was placed with
// (see IPDFPlacePrefs); GetTransparentBackground its flag.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PlaceIDs.h"

class IPDFAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFATTRIBUTES;

    virtual int32_t GetPageIndex() const = 0;
    virtual int32_t GetPageCount() const = 0;
    virtual int32_t GetCropCode() const = 0;
    virtual bool GetTransparentBackground() const = 0;
};
