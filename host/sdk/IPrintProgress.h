// IPrintProgress: the progress of a print as a plug-in that prints shows
// it: the host tells it where the print stands, and asks it how far it
// counts and whether the user stopped it.
//
// Contract: the setters only report; GetCurrentStep answers the last step
// the implementation counts, WasCancelled whether its user cancelled.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "PrintIDs.h"

inline constexpr PMIID IID_IPRINTPROGRESS{0x7F4405};

class IPrintProgress : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTPROGRESS;

    virtual void SetTitle(const PMString& title) = 0;
    virtual void SetRange(int32_t first, int32_t last) = 0;
    virtual void SetStep(int32_t step) = 0;
    virtual int32_t GetCurrentStep() const = 0;
    virtual bool WasCancelled() const = 0;
};
