// IShowAlertsSetting: the host's "show alerts" switch, on the session.
//
//   InterfacePtr<IShowAlertsSetting> alerts(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
//
// With the switch on (the default) every alert is shown and waits for an
// answer. With it off, alerts are recorded but not shown: each gets its
// default button at once, so automated work never waits for a user. Code
// that must show one alert anyway switches it on for that alert and back
// afterwards (ScopedAlertsShown.h).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IShowAlertsSetting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISHOWALERTSSETTING;

    virtual bool GetShowAlerts() const = 0;
    virtual void SetShowAlerts(bool show) = 0;
};
