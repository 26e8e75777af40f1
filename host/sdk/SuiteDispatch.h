// SuiteDispatch: how a suite's abstract side (ASB) hands one operation to
// the concrete sides (CSBs) of the selection.
//
// `asb` is any interface of the abstract selection; `call` takes the CSB's
// suite interface (Suite*) and answers its result. Value arguments bound
// into `call` are copied once and every CSB sees the same copy; reference
// arguments are the caller's, so a CSB sees what an earlier one wrote.
// Every form walks the CSBs from the last of the integrator target's list
// to the first.
//
// - Query: stops at the first non-zero answer and returns it; 0 when none.
//   No command sequence.
// - Command16 / Command32: when there is a CSB, one unnamed command
//   sequence around the whole dispatch (one undo step); after each call the
//   global error code is set to its result; stops at the first non-zero
//   result and returns it (a non-zero result rolls the sequence back); 0
//   with no sequence when there is no CSB.
// - Visit: calls every CSB; no result, no command sequence.
#pragma once

#include <cstdint>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IIntegratorTarget.h"
#include "InterfacePtr.h"

namespace SuiteDispatch {

template <class Suite>
std::vector<InterfacePtr<IPMUnknown>> Parts(const IPMUnknown* asb) {
    InterfacePtr<IIntegratorTarget> target(asb, IID_IINTEGRATORTARGET);
    return target ? target->GetTarget(Suite::kDefaultIID) : std::vector<InterfacePtr<IPMUnknown>>();
}

template <class Suite, class Call>
int16_t Query(const IPMUnknown* asb, Call call) {
    const auto parts = Parts<Suite>(asb);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const int16_t answer = static_cast<int16_t>(call(static_cast<Suite*>(it->get())));
        if (answer != 0) return answer;
    }
    return 0;
}

template <class Suite, class Result, class Call>
Result Command(const IPMUnknown* asb, Call call) {
    const auto parts = Parts<Suite>(asb);
    if (parts.empty()) return 0;
    CmdUtils::SequenceContext sequence;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const Result result = static_cast<Result>(call(static_cast<Suite*>(it->get())));
        SetGlobalErrorCode(result);
        if (result != 0) return result;
    }
    return 0;
}

template <class Suite, class Call>
int16_t Command16(const IPMUnknown* asb, Call call) {
    return Command<Suite, int16_t>(asb, call);
}
template <class Suite, class Call>
int32_t Command32(const IPMUnknown* asb, Call call) {
    return Command<Suite, int32_t>(asb, call);
}

template <class Suite, class Call>
void Visit(const IPMUnknown* asb, Call call) {
    const auto parts = Parts<Suite>(asb);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) call(static_cast<Suite*>(it->get()));
}

}  // namespace SuiteDispatch
