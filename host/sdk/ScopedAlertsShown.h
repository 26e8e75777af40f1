// ScopedAlertsShown: switches the host's "show alerts" setting on for the
// lifetime of the object and restores what it was (on or off) when the
// object goes, also on an early return. Without a host session it does
// nothing.
#pragma once

#include "ISession.h"
#include "IShowAlertsSetting.h"
#include "InterfacePtr.h"

class ScopedAlertsShown {
public:
    ScopedAlertsShown() : setting_(GetExecutionContextSession(), IID_ISHOWALERTSSETTING) {
        if (!setting_) return;
        previous_ = setting_->GetShowAlerts();
        if (!previous_) setting_->SetShowAlerts(true);
    }
    ~ScopedAlertsShown() {
        if (setting_ && !previous_) setting_->SetShowAlerts(false);
    }
    ScopedAlertsShown(const ScopedAlertsShown&) = delete;
    ScopedAlertsShown& operator=(const ScopedAlertsShown&) = delete;

private:
    InterfacePtr<IShowAlertsSetting> setting_;
    bool previous_ = true;
};
