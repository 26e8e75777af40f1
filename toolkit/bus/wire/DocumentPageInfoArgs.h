// The arguments of selector 1293, GetDocumentPageInfo: a driver has a first
// and a last record number mapped through the merge plug-in's record order
// (past skipped records) and learns the prepared run range and the
// duplication settings. Every pointer may be null.
#pragma once

#include <cstdint>

#include "bus/ModuleArgsRecord.h"

struct DocumentPageInfoArgs {
    int32_t* first = nullptr;            // a1: in/out, 1-based
    int32_t* last = nullptr;             // a2: in/out, 1-based
    int32_t* runFirst = nullptr;         // a3: out
    int32_t* runLast = nullptr;          // a4: out
    int32_t* duplicationMode = nullptr;  // a5: out
    int16_t* duplicationOn = nullptr;    // a6: out
    const int16_t* keepRange = nullptr;  // a7: non-zero keeps skipped ends

    void Put(ModuleArgsRecord& args) const {
        args.param[0] = first;
        args.param[1] = last;
        args.param[2] = runFirst;
        args.param[3] = runLast;
        args.param[4] = duplicationMode;
        args.param[5] = duplicationOn;
        args.param[6] = const_cast<int16_t*>(keepRange);
    }
    static DocumentPageInfoArgs From(const ModuleArgsRecord* args) {
        DocumentPageInfoArgs a;
        if (!args) return a;
        a.first = static_cast<int32_t*>(args->param[0]);
        a.last = static_cast<int32_t*>(args->param[1]);
        a.runFirst = static_cast<int32_t*>(args->param[2]);
        a.runLast = static_cast<int32_t*>(args->param[3]);
        a.duplicationMode = static_cast<int32_t*>(args->param[4]);
        a.duplicationOn = static_cast<int16_t*>(args->param[5]);
        a.keepRange = static_cast<const int16_t*>(args->param[6]);
        return a;
    }
};
