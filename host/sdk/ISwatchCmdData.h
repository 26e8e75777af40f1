// ISwatchCmdData: the process swatch kNewSwatchCmdBoss makes in the document
// of its item list (interface 0x7F0B17): name, CMYK and tint in percent.
// After the command the item list holds the new swatch.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

class ISwatchCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHCMDDATA;

    virtual void Set(const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint) = 0;
    virtual const PMString& GetName() const = 0;
    virtual void GetValues(PMReal* c, PMReal* m, PMReal* y, PMReal* k, PMReal* tint) const = 0;
};
