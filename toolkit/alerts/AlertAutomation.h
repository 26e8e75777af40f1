// AlertAutomation: how the error alerts learn that an automated job runs
// (one that came over the module bus) and where its messages go.
//
// The plug-in that runs such jobs installs one object for its whole life
// (the merge plug-in: its bus-job flags and its job log); the caller keeps
// ownership. Without one, nothing is automated: every error alert is shown
// and nothing is logged. Main thread only.
#pragma once

#include <cstdint>

class AlertAutomation {
public:
    virtual ~AlertAutomation() = default;

    // True while a job that came over the module bus runs.
    virtual bool IsAutomated() const = 0;
    // True when that job's requester asked to see the alerts as well.
    virtual bool ShowAlertsRequested() const = 0;
    // Appends one message (platform 8-bit bytes) to the job log; what fails
    // there is the log's business, never the alert's.
    virtual void LogMessage(const unsigned char* text, int32_t length) = 0;
};

// Installs `automation` (null: none).
void SetAlertAutomation(AlertAutomation* automation);
AlertAutomation* GetAlertAutomation();
