// IFontFamilyList: the font families a document's text names (on the
// document workspace). The font-family attribute (kTextAttrFontFamilyBoss)
// holds the UID of one of them; the name is what the session's font
// manager knows the family by.
//
// Families are added with kAddFontFamilyCmdBoss (see ITextUtils) and never
// removed; names are compared without regard to case.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IFontFamilyList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTFAMILYLIST;

    virtual int32_t GetFamilyCount() const = 0;
    virtual UID GetNthFamily(int32_t n) const = 0;
    // The family of that name, or kInvalidUID.
    virtual UID FindFamily(const PMString& name) const = 0;
    // The name of the family `family`; empty when it is none of the list.
    virtual PMString GetFamilyName(UID family) const = 0;
};
