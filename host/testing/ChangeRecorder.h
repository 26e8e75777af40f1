// ChangeRecorder: an observer for tests that keeps the change IDs it hears,
// in order.
//
//   hosttest::ChangeRecorder recorder;
//   subject->AttachObserver(&recorder, protocol, IID_IOBSERVER);
#pragma once

#include <cstdint>
#include <vector>

#include "IObserver.h"
#include "Implements.h"

namespace hosttest {

class ChangeRecorder : public Implements<IObserver> {
public:
    std::vector<uint32_t> changes;
    void Update(MessageID change, ISubject*, ProtocolID, IPMUnknown*) override { changes.push_back(change.Get()); }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

}  // namespace hosttest
