// The arguments of selector 307: the merge plug-in polls the driver of a
// running job on each idle call (the record is a DriverJobRecord, all zero but
// for `driverCode`). Every pointer may be null; the driver reads `cancel`
// and `runNow` before it fills the others.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "bus/ModuleArgsRecord.h"

struct DriverPollArgs {
    uint8_t* busy = nullptr;      // a1: out, 1 while the driver's job runs
    int32_t* result = nullptr;    // a2: out, the job's result (0 while it runs well)
    int32_t* percent = nullptr;   // a3: out, the driver's progress figure
    // a4..a6: out, the driver job's counts
    int32_t* recordsWithProblems = nullptr;
    int32_t* recordsWithoutProblems = nullptr;
    int32_t* omittedPages = nullptr;
    uint8_t* cancel = nullptr;    // a7: in, non-zero cancels the job
    uint8_t* runNow = nullptr;    // a8: in, non-zero runs the driver's idle step at once
    // a9: out, the records the job left out so far, a line each in the order
    // met ("record 2: missing picture none.png"), LF after each.
    PMString* leftOut = nullptr;
    // a10: out, the lines of the job report's warnings so far.
    int32_t* warnings = nullptr;
    // a11: out, the job's whole report once it was shown or logged (empty
    // before).
    PMString* report = nullptr;

    void Put(ModuleArgsRecord& args) const {
        args.param[0] = busy;
        args.param[1] = result;
        args.param[2] = percent;
        args.param[3] = recordsWithProblems;
        args.param[4] = recordsWithoutProblems;
        args.param[5] = omittedPages;
        args.param[6] = cancel;
        args.param[7] = runNow;
        args.param[8] = leftOut;
        args.param[9] = warnings;
        args.param[10] = report;
    }
    static DriverPollArgs From(const ModuleArgsRecord* args) {
        DriverPollArgs a;
        if (!args) return a;
        a.busy = static_cast<uint8_t*>(args->param[0]);
        a.result = static_cast<int32_t*>(args->param[1]);
        a.percent = static_cast<int32_t*>(args->param[2]);
        a.recordsWithProblems = static_cast<int32_t*>(args->param[3]);
        a.recordsWithoutProblems = static_cast<int32_t*>(args->param[4]);
        a.omittedPages = static_cast<int32_t*>(args->param[5]);
        a.cancel = static_cast<uint8_t*>(args->param[6]);
        a.runNow = static_cast<uint8_t*>(args->param[7]);
        a.leftOut = static_cast<PMString*>(args->param[8]);
        a.warnings = static_cast<int32_t*>(args->param[9]);
        a.report = static_cast<PMString*>(args->param[10]);
        return a;
    }
};
