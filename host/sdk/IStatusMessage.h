// IStatusMessage: the one-line status message of the application window
// (interface IID_ISTATUSMESSAGE on the session). Show replaces the text
// (a key or text, translated when shown); Hide clears it. Headless, tests
// read it back. Main thread only.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIActionConstants.h"

class IStatusMessage : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTATUSMESSAGE;

    virtual void Show(const PMString& message) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual PMString GetMessage() const = 0;
};
