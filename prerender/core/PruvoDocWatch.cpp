// Pruvo's document watch: a service provider of the host's document signals
// whose responder takes no action on any of them. It keeps Pruvo in the
// host's document sequence without changing a document.
#include "CResponder.h"
#include "CServiceProvider.h"
#include "HostConstants.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"

namespace {

class PruvoDocWatchServiceProvider : public CServiceProvider {
public:
    explicit PruvoDocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kBeforeNewDocSignal) {}
    PMString GetName() const override { return PMString("Pruvo DocWatch Responder Service", PMString::kNoTranslate); }
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override {
        for (uint32_t id = kBeforeNewDocSignal.Get(); id <= kAfterCloseDocSignal.Get(); ++id)
            ids.push_back(ServiceID{id});
    }
};

class PruvoDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
};

}  // namespace

REGISTER_IMPLEMENTATION(PruvoDocWatchServiceProvider, kPruvoPrefix + 0x05);
REGISTER_IMPLEMENTATION(PruvoDocWatchResponder, kPruvoPrefix + 0x06);
