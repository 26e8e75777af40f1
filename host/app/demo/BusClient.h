// The demo runner's side of the module bus: it calls the plug-ins' module
// interfaces on the host session the way an automation client does, with
// one argument record per call built from the caller's own variables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "IDs.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"

struct BusAnswer {
    bool delivered = false;  // the receiver is loaded
    int32_t result = -1;     // the block's result
    int16_t status = 0;      // the reply record's status
    bool Ok() const { return delivered && result == 0 && status == 0; }
};

// Sends `selector` to the receiver registered under `receiver` with the
// arguments a_k = pointer (k, pointer); a fresh reply record, preset status 0.
BusAnswer SendBus(PMIID receiver, int32_t selector, std::initializer_list<std::pair<int, void*>> args,
                  ModuleReplyRecord* reply = nullptr);
