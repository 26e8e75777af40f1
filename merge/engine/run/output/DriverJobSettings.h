// The status settings an automation client gave when it opened its merge
// session (status file, response file, status URL and their intervals),
// which the driver job of the session's output carries.
//
// The session keeps its own heap copies until a job start takes them over;
// from then on they belong to the output job (OutputJob.h), which frees
// them at its end. The driver copies what it reads when it accepts the job.
// Without settings the job carries null pointers and zeros.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"

struct DriverJobSettings {
    IDFile* statusFile = nullptr;
    int32_t statusPercentStep = 0;
    IDFile* responseFile = nullptr;
    int32_t responseInterval = 0;
    PMString* statusUrl = nullptr;
    int32_t statusUrlInterval = 0;
};

// The settings in force: the running job's, else the session's; all null
// and zero when none were given.
const DriverJobSettings& CurrentDriverJobSettings();
// Replaces the session's with copies of the given ones (each may be null).
void SetDriverJobSettings(const IDFile* statusFile, int32_t statusPercentStep, const IDFile* responseFile,
                          int32_t responseInterval, const PMString* statusUrl, int32_t statusUrlInterval);
// Hands the session's copies over (the session has none afterwards).
DriverJobSettings TakeSessionDriverJobSettings();
// Frees the session's copies; the session has none afterwards.
void ReleaseDriverJobSettings();
