// IEditBoxAttributes: the input limits of an edit box.
//
// Contract: a maximum of 0 means no limit. Lowering the maximum cuts the
// current text at once (without notification); typed and scripted input is
// cut to the maximum as well.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IEditBoxAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEDITBOXATTRIBUTES;

    virtual int32_t GetMaxNumChars() const = 0;
    virtual void SetMaxNumChars(int32_t count) = 0;
};
