/*
 * Keeps one replaceable lookup procedure, created on first use with a default that answers 0.
 */
#include "core/actions/OptionsMenuSeam.h"

namespace {
int16_t NoEntry(IPMUnknown*, ActionID, PMString*, PMString*) { return 0; }
}  // namespace

OptionsMenuProcs& OptionsMenu() {
    static OptionsMenuProcs procs{NoEntry};
    return procs;
}

void ResetOptionsMenu() { OptionsMenu() = OptionsMenuProcs{NoEntry}; }
