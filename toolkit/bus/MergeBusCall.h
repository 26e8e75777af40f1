// MergeBusCall: a handler's view of one call to the merge plug-in's
// dispatcher.
//
// Handlers of the selector table read their arguments only through it: a
// missing argument record gives null for every pointer, 0 for every number
// and the handler's own default for a flag, so every handler copes with a
// sender that passes none. The reply record is the sender's (368 bytes);
// handlers of the handled group never see a null one, old-style handlers
// may, and then do nothing.
#pragma once

#include <cstdint>

#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"

struct MergeBusCall {
    int32_t selector = 0;
    ModuleReplyRecord* reply = nullptr;
    ModuleArgsRecord* args = nullptr;

    // Argument pointer ak (k = 1..26); null without an argument record.
    void* Arg(int k) const {
        if (!args || k < 1 || k > kModuleArgCount) return nullptr;
        return args->param[k - 1];
    }
    template <class T>
    T* ArgAs(int k) const {
        return static_cast<T*>(Arg(k));
    }
    // The value behind ak, or `fallback` when there is none.
    template <class T>
    T ValueOf(int k, T fallback) const {
        const T* p = ArgAs<T>(k);
        return p ? *p : fallback;
    }
    // Stores `value` behind ak when there is an argument there.
    template <class T>
    void Put(int k, T value) const {
        if (T* out = ArgAs<T>(k)) *out = value;
    }
    // flag0..flag4; `fallback` without an argument record.
    uint8_t Flag(int index, uint8_t fallback = 0) const {
        return args && index >= 0 && index < 5 ? args->flag[index] : fallback;
    }
    // num0..num3; 0 without an argument record.
    int32_t Num(int index) const { return args && index >= 0 && index < 4 ? args->num[index] : 0; }
};

// A handler's answer is its 16-bit status; old-style handlers write the
// reply record themselves and their answer is not used.
using MergeBusHandler = int16_t (*)(const MergeBusCall& call);
