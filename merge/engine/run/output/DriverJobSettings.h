// The status settings an automation client gave with the request that
// started an output (status file, response file, status URL and their
// intervals), which every driver job of that output carries.
//
// The merge plug-in keeps them as its own heap copies from that request
// until its output run finishes; the driver only borrows the pointers for
// its job. Without settings the job carries null pointers and zeros.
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

// The settings in force; all null and zero when none were given.
const DriverJobSettings& CurrentDriverJobSettings();
// Replaces them with copies of the given ones (each may be null).
void SetDriverJobSettings(const IDFile* statusFile, int32_t statusPercentStep, const IDFile* responseFile,
                          int32_t responseInterval, const PMString* statusUrl, int32_t statusUrlInterval);
// Frees the copies; the settings are none afterwards.
void ReleaseDriverJobSettings();
