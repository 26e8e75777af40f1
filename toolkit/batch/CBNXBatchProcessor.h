// CBNXBatchProcessor: a base for stand-ins of the batch processor (see
// IBNXBatchProcessor.h). Every operation answers as an idle processor with
// no client and an empty list would, so a stand-in replaces only what it
// needs; BeginBatch deletes the callback it is handed.
#pragma once

#include "CPMUnknown.h"
#include "batch/IBNXBatchProcessor.h"

class CBNXBatchProcessor : public CPMUnknown<IBNXBatchProcessor> {
public:
    using CPMUnknown::CPMUnknown;

    int16_t SetClient(PluginID, const PMString&) override { return 0; }
    int16_t ClearClient(PluginID) override { return 0; }
    bool IsCurrentClient(PluginID) const override { return false; }
    int16_t GetInterfaceVersion(int32_t* out) const override {
        if (out) *out = 1;
        return 0;
    }
    int16_t GetClient(PluginID, int32_t*, PMString*) const override { return 0; }
    int16_t GetClientName(PluginID, PMString*) const override { return 0; }
    int16_t GetFileCount(PluginID, int32_t* out) const override {
        if (out) *out = 0;
        return 0;
    }
    int16_t GetFileAt(PluginID, int32_t, int16_t*, IDFile*) const override { return 1; }
    int16_t GetFileNameAt(PluginID, int32_t, PMString*) const override { return 1; }
    int16_t GetFileOnlyAt(PluginID, int32_t, IDFile*) const override { return 1; }
    int16_t GetCurrentIndex(PluginID, int32_t* out) const override {
        if (out) *out = -1;
        return 0;
    }
    int16_t GetCurrentFileName(PluginID, PMString*) const override { return 0; }
    int16_t GetCurrentFile(PluginID, IDFile*) const override { return 1; }
    int16_t EditFileList(PluginID) override { return 0; }
    int16_t ClearFileList(PluginID) override { return 0; }
    int16_t BeginBatch(PluginID, int16_t, int16_t, IBNXBatchItemCallback* callback) override {
        delete callback;
        return 0;
    }
    int16_t RunBatchStep(PluginID, int16_t* outRunning) override {
        if (outRunning) *outRunning = 0;
        return 0;
    }
    int16_t EndBatch(int16_t, int16_t, int16_t*) override { return 0; }
    bool IsBatchRunningFor(PluginID) const override { return false; }
};
