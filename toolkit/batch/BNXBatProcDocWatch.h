// The batch processor's document responder: paces a run on the host's
// document signals (3594-3610), and only for the document in hand, so a
// scratch document the callback opens, a working copy or a user's save
// never moves the run:
// - after open, when the signal's file is the current entry's file (the
//   open is still running, so the document is not known yet): state 3;
// - after close of the opened document: state 7;
// - after save or save as of the opened document while the callback runs
//   (state 4): state 5.
// It writes only the run state and ignores every signal while no batch
// runs. Register through the `For` wrappers.
#pragma once

#include "CResponder.h"
#include "CServiceProvider.h"
#include "K2Vector.h"
#include "batch/BatchService.h"

class BNXBatProcDocWatchServiceProvider : public CServiceProvider {
public:
    explicit BNXBatProcDocWatchServiceProvider(IPMUnknown* boss);
    PMString GetName() const override;
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override;
};

class BNXBatProcDocWatchResponder : public CResponder {
public:
    BNXBatProcDocWatchResponder(IPMUnknown* boss, BatchService& service) : CResponder(boss), service_(service) {}
    void Respond(ISignalMgr* signal) override;

    template <BatchService& S>
    class For;

private:
    BatchService& service_;
};

BATCH_SERVICE_FOR(BNXBatProcDocWatchResponder);

// What the responder does with one signal (`serviceID`, with the signal's
// document and file) to the run of `state`.
void RespondToDocumentSignal(BatchState& state, uint32_t serviceID, const UIDRef& document, const IDFile& file);
