// ISwatchUtils: swatches by name (interface 0x7F0B0C, on the session).
#pragma once

#include "HostConstants.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "UID.h"

class ISwatchUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHUTILS;

    // The swatch of that name in the document of `db`; kInvalidUID when there
    // is none or `db` is no live document.
    virtual UID FindSwatch(IDataBase* db, const PMString& name) const = 0;
    // The swatch's name; empty for a UID that names no swatch.
    virtual PMString GetSwatchName(IDataBase* db, UID swatch) const = 0;
    // Makes a process swatch of that name with CMYK values and tint (all in
    // percent, clamped to 0..100) through kNewSwatchCmdBoss, one undo step.
    // An existing swatch of the name is answered as it is. kInvalidUID when
    // the name is empty or the command fails (the global error code then
    // tells why).
    virtual UID CreateProcessSwatch(IDataBase* db, const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k,
                                    PMReal tint = 100) = 0;
    // The same for an RGB swatch (red, green and blue clamped to 0..255)
    // and for a spot colour with its CMYK alternate.
    virtual UID CreateRGBSwatch(IDataBase* db, const PMString& name, PMReal r, PMReal g, PMReal b,
                                PMReal tint = 100) = 0;
    virtual UID CreateSpotSwatch(IDataBase* db, const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k,
                                 PMReal tint = 100) = 0;
};
