// The interface of the text tests' plug-in attribute.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr ClassID kTestMarkAttrBoss{0x7E1501};
inline constexpr PMIID IID_ITESTMARK{0x7E1501};
// A table attribute of the plug-in: the same number and label on a table.
inline constexpr ClassID kTestTableMarkBoss{0x7E1503};

// A character attribute of a plug-in: a number and a label.
class ITestMark : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTMARK;
    virtual int32_t GetNumber() const = 0;
    virtual void SetNumber(int32_t number) = 0;
    virtual PMString GetLabel() const = 0;
    virtual void SetLabel(const PMString& label) = 0;
};
