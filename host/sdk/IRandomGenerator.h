// IRandomGenerator: the session's pseudo-random numbers (on the session).
//
// Contract: nobody seeds it, so every session draws the same sequence;
// values lie in 0..kRandomMax. Not for secrets or keys (ISecretProtection
// makes its own).
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IRandomGenerator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRANDOMGENERATOR;
    static constexpr int32_t kRandomMax = 32767;

    virtual int32_t NextRandom() = 0;
};
