// IBNXClearTableOverridesCmdData: the data of the clear-overrides command
// (interface 0xC3B02 on command class 0xC3B1B): the attribute list whose
// classes the command removes from the tables of its item list.
//
// Contract: the list starts empty; SetAttributeList copies the list given
// (a list shares its attributes, see AttributeBossList).
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"

inline constexpr PMIID IID_IBNXCLEARTABLEOVERRIDESCMDDATA{0xC3B02};
inline constexpr ClassID kBNXClearTableOverridesCmdBoss{0xC3B1B};

class IBNXClearTableOverridesCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBNXCLEARTABLEOVERRIDESCMDDATA;

    virtual void SetAttributeList(const AttributeBossList& list) = 0;
    virtual const AttributeBossList& GetAttributeList() const = 0;
};
