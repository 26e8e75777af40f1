// IBNXBatchProcessor: the batch processor on the host session, which runs
// one client plug-in's per-document callback over a list of documents.
// Corvane's processor answers interface 0x1B9D02; a plug-in that carries
// its own build of the processor queries it under its own interface ID.
//
// Contract:
// - One plug-in at a time is the client (SetClient, ClearClient). Every
//   operation takes the caller's prefix ID; only SetClient, IsCurrentClient,
//   BeginBatch, RunBatchStep and IsBatchRunningFor use it.
// - Result codes: 0 success; 1 for an index outside the list, in which
//   case the out-parameters are left alone.
// - BeginBatch (the client only) takes ownership of `callback` and starts a
//   run; RunBatchStep does one step and sets *outRunning to 1 while a run is
//   under way for `id`; EndBatch closes the progress window, hands back the
//   status word in *outStatus and, with dropCallback, deletes the callback
//   and leaves the processor idle.
// - EditFileList opens the batch list dialog on the list; neither it nor
//   ClearFileList checks whether a run is under way. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "batch/IBNXBatchItemCallback.h"

inline constexpr PMIID IID_IBNXBATCHPROCESSOR{0x1B9D02};

class IBNXBatchProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBNXBATCHPROCESSOR;

    virtual int16_t SetClient(PluginID id, const PMString& name) = 0;
    virtual int16_t ClearClient(PluginID id) = 0;
    virtual bool IsCurrentClient(PluginID id) const = 0;
    virtual int16_t GetInterfaceVersion(int32_t* out) const = 0;
    virtual int16_t GetClient(PluginID id, int32_t* outID, PMString* outName) const = 0;
    virtual int16_t GetClientName(PluginID id, PMString* out) const = 0;
    virtual int16_t GetFileCount(PluginID id, int32_t* out) const = 0;
    virtual int16_t GetFileAt(PluginID id, int32_t index, int16_t* outProcessed, IDFile* out) const = 0;
    virtual int16_t GetFileNameAt(PluginID id, int32_t index, PMString* out) const = 0;
    virtual int16_t GetFileOnlyAt(PluginID id, int32_t index, IDFile* out) const = 0;
    virtual int16_t GetCurrentIndex(PluginID id, int32_t* out) const = 0;
    virtual int16_t GetCurrentFileName(PluginID id, PMString* out) const = 0;
    virtual int16_t GetCurrentFile(PluginID id, IDFile* out) const = 0;
    virtual int16_t EditFileList(PluginID id) = 0;
    virtual int16_t ClearFileList(PluginID id) = 0;
    virtual int16_t BeginBatch(PluginID id, int16_t openWindows, int16_t showProgress,
                               IBNXBatchItemCallback* callback) = 0;
    virtual int16_t RunBatchStep(PluginID id, int16_t* outRunning) = 0;
    virtual int16_t EndBatch(int16_t unused, int16_t dropCallback, int16_t* outStatus) = 0;
    virtual bool IsBatchRunningFor(PluginID id) const = 0;
};
