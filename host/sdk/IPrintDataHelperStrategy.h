// IPrintDataHelperStrategy: tells the host which print-data settings a
// plug-in controls, found through the service registry under
// kPrintDataHelperStrategyService (PrintIDs.h).
//
// Contract: a setting any strategy answers true for is never changed by the
// host's print dialog.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PrintIDs.h"

class IPrintDataHelperStrategy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTDATAHELPERSTRATEGY;

    virtual bool IsDriverControlledSetting(int32_t id) const = 0;
};
