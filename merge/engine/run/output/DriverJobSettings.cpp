#include "engine/run/output/DriverJobSettings.h"

namespace {
DriverJobSettings gSettings;
}  // namespace

const DriverJobSettings& CurrentDriverJobSettings() { return gSettings; }

void SetDriverJobSettings(const IDFile* statusFile, int32_t statusPercentStep, const IDFile* responseFile,
                          int32_t responseInterval, const PMString* statusUrl, int32_t statusUrlInterval) {
    ReleaseDriverJobSettings();
    gSettings.statusFile = statusFile ? new IDFile(*statusFile) : nullptr;
    gSettings.statusPercentStep = statusPercentStep;
    gSettings.responseFile = responseFile ? new IDFile(*responseFile) : nullptr;
    gSettings.responseInterval = responseInterval;
    gSettings.statusUrl = statusUrl ? new PMString(*statusUrl) : nullptr;
    gSettings.statusUrlInterval = statusUrlInterval;
}

void ReleaseDriverJobSettings() {
    delete gSettings.statusFile;
    delete gSettings.responseFile;
    delete gSettings.statusUrl;
    gSettings = DriverJobSettings{};
}
