// DriverBuild: the constants that tell the three driver plug-ins apart.
//
// The driver's code is compiled once; each plug-in links it with its format
// definition (driver/formats/<format>/), which defines kDriverBuild. Every
// ID the code registers or asks for is taken from it at run time, so one
// object file serves the three plug-ins.
#pragma once

#include <cstdint>

#include "bus/ModuleCode.h"

enum class DriverFormat : int32_t { PDF, PPML, OPS };

struct DriverBuild {
    DriverFormat format;          // the output this plug-in writes
    uint32_t prefix;              // implementation and key prefix, the plug-in's ID
    uint32_t secondPrefix;        // the second ID block (report and time words)
    ModuleCode moduleCode;        // own code on the bus
    uint32_t moduleInterface;     // ICVPDModule on the session
    uint32_t idleTaskInterface;   // the session's idle-task interface
    uint32_t drawHandlerClass;    // created at start-up
    int32_t driverType;           // sent with the registration
    const char* productWord;      // the plug-in's name, head of the preferences block and the file's name
    const char* versionText;      // job reports
    const char* driverNameWord;   // "<prefix>kCVPD<word>DriverNameStringKey"
    const char* outputKindText;   // what the output file is called when its name is asked for
    const char* fileExtension;    // added to a name given without it; empty: none
    bool answersStamping;         // selector 1295
    // How many of the job start's (570) five result pointers a6..a10 the
    // build passes; the merge side leaves a missing one alone.
    int32_t jobStartResults;
    int16_t routeAfterState16;    // the job state after state 16
    int32_t progressSlotShift[2]; // where the two progress dialogs stand, relative to their resources
};

// Defined by the plug-in's format definition. Constant-initialised, so the
// registrations' static initialisers may read it in any order.
extern const DriverBuild kDriverBuild;
