// The test slug plug-ins' tag block on page items (interface prefix + 0x03).
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "PMString.h"

class ITestSlugData : public IPMUnknown {
public:
    virtual std::vector<uint8_t> GetBlock() const = 0;
    virtual PMString GetProduct() const = 0;
    virtual void Set(const PMString& product, const std::vector<uint8_t>& block) = 0;
};
