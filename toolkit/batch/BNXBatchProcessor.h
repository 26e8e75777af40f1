// BNXBatchProcessor: the batch processor service (IBNXBatchProcessor.h) of
// one plug-in's build. The object holds only its BatchService, so every
// instance the host makes sees the same state; register it through
// BNXBatchProcessor::For<service>.
//
// A run: BeginBatch, then one RunBatchStep per idle tick. Each document is
// opened (state 1), awaited (2: the document responder moves the run on
// after-open), handed to the callback (3, 4), closed (5), awaited (6: on
// after-close) and counted (7); the end of the list is state 8. The waits
// also end by themselves: state 2 after the service's wait limit, state 6
// as soon as the document is no longer open, or after the limit with a line
// in the log, so a signal that never comes cannot hang the run.
#pragma once

#include "CPMUnknown.h"
#include "batch/BatchService.h"
#include "batch/IBNXBatchProcessor.h"

class BNXBatchProcessor : public CPMUnknown<IBNXBatchProcessor> {
public:
    BNXBatchProcessor(IPMUnknown* boss, BatchService& service) : CPMUnknown(boss), service_(service) {}

    int16_t SetClient(PluginID id, const PMString& name) override;
    int16_t ClearClient(PluginID id) override;
    bool IsCurrentClient(PluginID id) const override;
    int16_t GetInterfaceVersion(int32_t* out) const override;
    int16_t GetClient(PluginID id, int32_t* outID, PMString* outName) const override;
    int16_t GetClientName(PluginID id, PMString* out) const override;
    int16_t GetFileCount(PluginID id, int32_t* out) const override;
    int16_t GetFileAt(PluginID id, int32_t index, int16_t* outProcessed, IDFile* out) const override;
    int16_t GetFileNameAt(PluginID id, int32_t index, PMString* out) const override;
    int16_t GetFileOnlyAt(PluginID id, int32_t index, IDFile* out) const override;
    int16_t GetCurrentIndex(PluginID id, int32_t* out) const override;
    int16_t GetCurrentFileName(PluginID id, PMString* out) const override;
    int16_t GetCurrentFile(PluginID id, IDFile* out) const override;
    int16_t EditFileList(PluginID id) override;
    int16_t ClearFileList(PluginID id) override;
    int16_t BeginBatch(PluginID id, int16_t openWindows, int16_t showProgress, IBNXBatchItemCallback* callback) override;
    int16_t RunBatchStep(PluginID id, int16_t* outRunning) override;
    int16_t EndBatch(int16_t unused, int16_t dropCallback, int16_t* outStatus) override;
    bool IsBatchRunningFor(PluginID id) const override;

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

BATCH_SERVICE_FOR(BNXBatchProcessor);

// One step of the run of `service` (state by state, as above); the step's
// result code.
int16_t RunBatchStateStep(BatchService& service);
