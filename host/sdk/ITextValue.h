// ITextValue: the number of a numeric edit box.
//
// Contract:
// - The value is shown as text (the widget's ITextControlData), so code can
//   read either. GetTextAsValue reads the text as a decimal number ("." as
//   the decimal point, blanks around it allowed); text that is no number
//   answers 0 and sets `error`.
// - SetTextFromValue writes the shortest text that reads back as the value,
//   clamped to the widget's range when it has one; with `notify` observers
//   get kValueChangedMessage on the protocol IID_ITEXTVALUE.
// - The 16.16 helpers convert as the system does: floor(v x 65536 + 0.5).
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class ITextValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTVALUE;

    virtual double GetTextAsValue(bool* error = nullptr) const = 0;
    virtual void SetTextFromValue(double value, bool invalidate = true, bool notify = true) = 0;

    // The range a value is clamped to; without one, any finite value.
    virtual bool GetRange(double* minimum, double* maximum) const = 0;
    virtual void SetRange(double minimum, double maximum) = 0;

    virtual int32_t GetTextAsFixed(bool* error = nullptr) const = 0;
    virtual void SetTextFromFixed(int32_t fixed, bool invalidate = true, bool notify = true) = 0;
};
