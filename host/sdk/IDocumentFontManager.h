// IDocumentFontManager: the font families of one document by name (on the
// document workspace, interface 0x3E04).
//
// Contract:
// - The document's text names a family by the UID of a family object in
//   its font families (IFontFamilyList); the font-family attribute
//   (kTextAttrFontFamilyBoss) holds that UID. A family keeps the name it
//   was added under ("Helvetica" stays "Helvetica", though the session sets
//   it in "Nimbus Sans"), so the document reads the same on every host.
// - Names are compared without regard to case. Families are never removed.
// - Adding runs kAddFontFamilyCmdBoss, one undo step (a step of the
//   caller's command sequence when one is open). Whether the session can
//   find the family does not matter: a document may name a font this host
//   lacks.
// - Main thread only; nothing throws.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IDocumentFontManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTFONTMANAGER;

    // The UID of the family `family` in this document. When the document
    // does not name it yet: with `add`, it is added first; without,
    // kInvalidUID. kInvalidUID also for an empty name or a failed add (the
    // global error code then tells why).
    virtual UID GetFamilyUID(const PMString& family, bool add) = 0;
};
