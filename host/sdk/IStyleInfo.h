// IStyleInfo: one paragraph or character style of a document (on
// kTextStyleBoss).
//
// A style has a name, the style it is based on (kInvalidUID for a root
// style) and its own attributes; an attribute it does not set comes from
// the style it is based on. Styles never change once made.
#pragma once

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEINFO;

    virtual PMString GetName() const = 0;
    virtual bool IsParagraphStyle() const = 0;
    virtual UID GetBasedOn() const = 0;
    // Copies of the style's own attributes (`attributes` is emptied first).
    virtual void GetAttributes(AttributeBossList* attributes) const = 0;
};
