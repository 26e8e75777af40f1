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
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

inline constexpr PMIID IID_IBNXBATCHPROCESSOR{0x1B9D02};

class IBNXBatchProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBNXBATCHPROCESSOR;

    virtual void RegisterClient(PluginID prefix, const PMString& name) = 0;
    virtual void RemoveClient(PluginID prefix) = 0;
    virtual int16_t IsCurrentClient(PluginID prefix) const = 0;
};
