// IPlaceGunUtils: the host's place command and the clicks of its place gun
// (on the session), each one undo step.
//
// - PlaceFile: the file into the document's place gun. A page-item import
//   provider that takes the file (IPlaceImportProvider.h) makes the item;
//   else the host imports the file itself (a picture, PDF or EPS file, a
//   page of a host document). What the gun held before is cleared first.
//   The item leaves the layout while it waits in the gun.
// - ClickOntoFrame: the loaded item goes into `frame` as its content (in
//   place of what the frame held); ClickAt: onto the spread under the
//   pasteboard point, its top-left there (a placed file in a new graphic
//   frame of its size). Then the gun is empty.
// - Observers of the document hear the gun (kPlaceGunProtocol: 0x7305
//   loaded, 0x7306 cleared, 0x7309 emptied) and the hierarchy
//   (kDocHierarchyProtocol), each with the causing command. An observer
//   that sets the global error code on one of these stops the host's
//   placing there: what was done stays, the host goes no further, clears
//   the code and answers 0; commands the observer scheduled run next.
// - Answers 0, or the error code of the failure (nothing changed; a file
//   the host cannot import itself is told in an error alert with the
//   reason); the global error code is left set, as after any failed
//   command. A click with an empty gun fails with 1.
#pragma once

#include "GlobalErrorCode.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPlaceGunUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEGUNUTILS;

    virtual ErrorCode PlaceFile(const UIDRef& document, const IDFile& file) = 0;
    virtual ErrorCode ClickOntoFrame(const UIDRef& frame) = 0;
    virtual ErrorCode ClickAt(const UIDRef& document, const PMPoint& pasteboardPoint) = 0;
};
