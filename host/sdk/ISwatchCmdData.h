// ISwatchCmdData: the swatch kNewSwatchCmdBoss makes in the document of its
// item list (interface 0x7F0B17): name, CMYK and tint in percent, and its
// kind (process by default; an RGB swatch takes its red, green and blue,
// 0..255; a spot colour its CMYK alternate). After the command the item
// list holds the new swatch.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ISwatch.h"
#include "PMReal.h"
#include "PMString.h"

class ISwatchCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHCMDDATA;

    virtual void Set(const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint) = 0;
    virtual const PMString& GetName() const = 0;
    virtual void GetValues(PMReal* c, PMReal* m, PMReal* y, PMReal* k, PMReal* tint) const = 0;
    virtual void SetKind(ISwatch::Kind kind, PMReal r = 0, PMReal g = 0, PMReal b = 0) = 0;
    virtual ISwatch::Kind GetKind() const = 0;
    virtual void GetRGB(PMReal* r, PMReal* g, PMReal* b) const = 0;
};
