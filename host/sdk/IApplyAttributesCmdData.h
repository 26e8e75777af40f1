// IApplyAttributesCmdData: the attributes kApplyAttributesCmdBoss applies to
// every spline item of its item list (interface 28208). The command holds a
// reference to each attribute until it goes; a later attribute of the same
// kind replaces an earlier one.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IGraphicAttribute;

class IApplyAttributesCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLYATTRIBUTESCMDDATA;

    // Null is ignored.
    virtual void AddAttribute(IGraphicAttribute* attribute) = 0;
    virtual int32_t GetAttributeCount() const = 0;
    // No reference is added; valid while the command lives.
    virtual IGraphicAttribute* GetNthAttribute(int32_t index) const = 0;
};
