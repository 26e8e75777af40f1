// Swatches as the colours a graphics port paints with.
#pragma once

#include "GraphicsPort.h"
#include "IDataBase.h"
#include "PMReal.h"
#include "UID.h"

namespace host {

// The colour of swatch `swatch` at `tint` percent (the swatch's own tint
// applies too): process colours as CMYK, RGB colours as RGB (a tint lies
// between the colour and white), spot colours as spots with their name and
// CMYK alternate, "Registration" as full CMYK, "Paper" as white. False for "None" and for what is no swatch: nothing is
// painted.
bool SwatchColor(IDataBase* db, UID swatch, PMReal tint, PortColor* color);

}  // namespace host
