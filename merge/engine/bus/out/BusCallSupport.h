// Helpers of the merge plug-in's call stubs (internal to merge/engine).
#pragma once

#include <cstdint>

#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

namespace mergebus {

// Sends one call through the merge plug-in's router; the result as senders
// read it (signed 16 bits), which is the preset when nobody answered.
inline int16_t Send(ModuleCode code, int32_t selector, int32_t preset, void* record, void* args) {
    ModuleCallBlock block{preset, selector, record, args};
    CallModule(code, 0, &block);
    return static_cast<int16_t>(block.result);
}

// A zero-filled reply record that names the merge plug-in as its sender.
inline ModuleReplyRecord SenderReply() {
    ModuleReplyRecord reply{};
    reply.senderCode = kMergeProductCode;
    return reply;
}

// A zero-filled argument record with a1..an set.
template <class... P>
ModuleArgsRecord Args(P... params) {
    static_assert(sizeof...(P) <= kModuleArgCount);
    ModuleArgsRecord args{};
    int k = 0;
    ((args.param[k++] = const_cast<void*>(static_cast<const void*>(params))), ...);
    return args;
}

}  // namespace mergebus
