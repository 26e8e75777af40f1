// IPlaceFileUtils: placing a file into a new frame, without UI, one undo
// step each (the new frame, the import and the place); the new frame, or
// UIDRef::gNull with nothing changed when the file cannot be placed.
//
// - ImportAndPlaceNewFrame: `parent` a spread layer (or group) of the
//   document; the frame spans the two pasteboard points.
// - PlaceIntoNewFrame: `parent` a spread layer; `bounds` in spread
//   coordinates.
// The page options are the session's PDF place preferences.
// - GetPlaceFailure: why the file cannot be placed (its path and the
//   reason: missing, damaged, of no kind that places, a picture the output
//   cannot draw), read afresh; empty when it can be. Changes nothing.
#pragma once

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMString.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPlaceFileUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEFILEUTILS;

    virtual UIDRef ImportAndPlaceNewFrame(const UIDRef& parent, const PMPoint& first, const PMPoint& second,
                                          const IDFile& file) = 0;
    virtual UIDRef PlaceIntoNewFrame(const UIDRef& parent, const PMRect& bounds, const IDFile& file) = 0;
    virtual PMString GetPlaceFailure(const IDFile& file) const = 0;
};
