// IBNXBatchProcessor: the batch processor on the host session (interface
// 0x1B9D02), which runs a client plug-in's per-document callback over a list
// of documents. A plug-in registers as a client at start-up and removes
// itself at shutdown; only the current client's batch runs.
//
// Contract:
// - RegisterClient keeps the client by its prefix ID with its name; a prefix
//   registered again keeps one entry. RemoveClient of an unknown prefix does
//   nothing.
// - IsCurrentClient answers 1 while `prefix` is the client whose batch runs.
// - BeginBatch asks for the list of documents (`askList` 1 lets the user
//   pick it) and takes ownership of `callback` whatever it answers; 0 when
//   the batch starts. RunBatchStep works on one document and sets *running
//   to 0 once none remains. EndBatch closes what the batch opened, deletes
//   the callback and leaves the processor idle; *word (may be null) gets
//   the batch's stop word.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "core/startup/IBNXBatchItemCallback.h"

inline constexpr PMIID IID_IBNXBATCHPROCESSOR{0x1B9D02};

class IBNXBatchProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBNXBATCHPROCESSOR;

    virtual void RegisterClient(PluginID prefix, const PMString& name) = 0;
    virtual void RemoveClient(PluginID prefix) = 0;
    virtual int16_t IsCurrentClient(PluginID prefix) const = 0;
    virtual int16_t BeginBatch(PluginID prefix, int16_t askList, int16_t openDocuments,
                               IBNXBatchItemCallback* callback) = 0;
    virtual int16_t RunBatchStep(PluginID prefix, int16_t* running) = 0;
    virtual int16_t EndBatch(int16_t status, int16_t closeDocuments, int16_t* word) = 0;
};
