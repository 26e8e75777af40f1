// The merge module interface's operations that menu actions call, until
// their owner [merge module interface] (merge/engine/bus, merge/engine/
// output) lands: that issue points these procedures at its own functions
// and removes this header.
// - selectOutputFormat (output type, driver type): prepares an output run;
//   the default does nothing and answers 0.
// - runPreflightCheck (status, from an action): the default passes the
//   status through.
// - runScriptThroughModule (length-prefixed script name, its folder, result
//   text out, its length out): the script module's run of a script file;
//   -1 when no module answered, 29446 when the file does not exist. The
//   default answers -1 (no module).
//
// Tests install their own procedures through ModuleInterface() and put the
// defaults back with ResetModuleInterface(). Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"

struct ModuleInterfaceProcs {
    int16_t (*selectOutputFormat)(int32_t outputType, int32_t driverType) = nullptr;
    int16_t (*runPreflightCheck)(int16_t status, bool fromAction) = nullptr;
    int16_t (*runScriptThroughModule)(const unsigned char* scriptName, const IDFile* folder, char** resultText,
                                      int32_t* resultLength) = nullptr;
};

ModuleInterfaceProcs& ModuleInterface();
void ResetModuleInterface();
