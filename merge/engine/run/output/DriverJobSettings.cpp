/*
 * Holds one session-wide set of status settings and owns the heap objects in it. A running output
 * job's settings hide the session's, so readers go through CurrentDriverJobSettings.
 */
#include "engine/run/output/DriverJobSettings.h"

#include <utility>

#include "engine/run/OutputJob.h"

namespace {
DriverJobSettings gSession;
}  // namespace

const DriverJobSettings& CurrentDriverJobSettings() {
    if (const OutputJob* job = CurrentOutputJob()) return job->statusSettings;
    return gSession;
}

void SetDriverJobSettings(const IDFile* statusFile, int32_t statusPercentStep, const IDFile* responseFile,
                          int32_t responseInterval, const PMString* statusUrl, int32_t statusUrlInterval) {
    // Frees the old copies first, so the arguments must not point into the session's own settings.
    ReleaseDriverJobSettings();
    gSession.statusFile = statusFile ? new IDFile(*statusFile) : nullptr;
    gSession.statusPercentStep = statusPercentStep;
    gSession.responseFile = responseFile ? new IDFile(*responseFile) : nullptr;
    gSession.responseInterval = responseInterval;
    gSession.statusUrl = statusUrl ? new PMString(*statusUrl) : nullptr;
    gSession.statusUrlInterval = statusUrlInterval;
}

// Emptying gSession in the same step leaves the caller as sole owner; otherwise a later release
// would delete the objects twice.
DriverJobSettings TakeSessionDriverJobSettings() { return std::exchange(gSession, DriverJobSettings{}); }

void ReleaseDriverJobSettings() {
    delete gSession.statusFile;
    delete gSession.responseFile;
    delete gSession.statusUrl;
    gSession = DriverJobSettings{};
}
