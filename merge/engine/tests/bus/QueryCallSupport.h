// One bus call's argument and reply records for the query tests, with
// pointers to the test's own variables, and length-prefixed string helpers.
#pragma once

#include <cstring>
#include <string>

#include "bus/ModuleCallBlock.h"
#include "bus/MergeBusCall.h"
#include "engine/bus/in/MergeDispatcher.h"

namespace querytest {

struct Call {
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    MergeBusCall View(int32_t selector = 0) { return MergeBusCall{selector, &reply, &args}; }
    template <class T>
    void Set(int k, T* p) {
        args.param[k - 1] = const_cast<void*>(static_cast<const void*>(p));
    }
};

// One call through the dispatcher as a client makes it: a1..an point to
// the client's variables, and the status is read from the reply.
struct ClientCall {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    template <class... P>
    int16_t Send(int32_t selector, P*... params) {
        int k = 0;
        ((args.param[k++] = const_cast<void*>(static_cast<const void*>(params))), ...);
        ModuleCallBlock block{-1, selector, &reply, &args};
        DispatchMergeCommand(&block);
        return reply.status;
    }
};
template <class... P>
int16_t SendToMerge(int32_t selector, P*... params) {
    ClientCall call;
    return call.Send(selector, params...);
}

inline void PutPascal(unsigned char* out, const std::string& text) {
    out[0] = static_cast<unsigned char>(text.size());
    std::memcpy(out + 1, text.data(), text.size());
}
inline std::string FromPascal(const unsigned char* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace querytest
