// The preflight run an automation client starts over the bus (1240): its
// report and asset-log paths and options are kept for the run, and at its
// end the run writes the files the client asked for instead of showing the
// report dialog.
//
// The report and asset-log writers belong to [preflight, collection,
// reports]; each is a hook its owner installs (unset: the step is skipped).
// The stored preflight record is written by the preflight record's own
// writer unless a hook stands in for it. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

struct FileOutputJobHooks {
    int16_t (*writeReport)(const PMString& path) = nullptr;
    int16_t (*collectAssets)(const PMString& logPath, int32_t httpMode, uint8_t verify) = nullptr;
    int16_t (*preflightInfoText)(PMString* text) = nullptr;
};

struct FileOutputJobSettings {
    PMString reportPath;
    PMString assetLogPath;
    int32_t httpMode = -1;
    uint8_t verify = 0;
    uint8_t storeRecord = 0;
};

FileOutputJobHooks& FileJobHooks();
FileOutputJobSettings& FileJobSettings();

// The automated end of that run: the report, the asset log, the stored
// preflight record; the paths are cleared as they are used.
int16_t FinishFileOutputJob();
