/*
 * Keeps one hook table, created on first use, and forwards an event code to it, answering 0 when
 * no hook is set.
 */
#include "reports/preflight/JobEventSeam.h"

PreflightJobEventHooks& PreflightJobEvents() {
    static PreflightJobEventHooks hooks;
    return hooks;
}

int16_t AddPreflightJobEvent(int32_t code) {
    return PreflightJobEvents().addJobEventCode ? PreflightJobEvents().addJobEventCode(code) : 0;
}
