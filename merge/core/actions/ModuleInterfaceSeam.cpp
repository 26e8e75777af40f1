/*
 * Holds one shared table of replaceable procedures, filled on first use with defaults, so a call
 * through it works before anything is installed.
 */
#include "core/actions/ModuleInterfaceSeam.h"

namespace {

int16_t NoOutput(int32_t, int32_t) { return 0; }
int16_t PassStatus(int16_t status, bool) { return status; }
int16_t NoScriptModule(const unsigned char*, const IDFile*, char** text, int32_t* length) {
    // Clears the outputs, so no stale text accompanies the -1.
    if (text) *text = nullptr;
    if (length) *length = 0;
    return -1;
}

}  // namespace

ModuleInterfaceProcs& ModuleInterface() {
    static ModuleInterfaceProcs procs{NoOutput, PassStatus, NoScriptModule};
    return procs;
}

void ResetModuleInterface() { ModuleInterface() = ModuleInterfaceProcs{NoOutput, PassStatus, NoScriptModule}; }
