// The module-bus router: from a module code to the receiver's module
// interface on the host session.
//
// Every plug-in has its own router: its own table of the codes it sends to
// (ModuleRoutes.h) and its own CallModule over that table. The router keeps
// no state; a call is synchronous.
#pragma once

#include <cstdint>
#include <span>

#include "IDs.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCode.h"

struct ModuleRoute {
    ModuleCode code;
    PMIID iid;
};

// Routes one call through `table`. Returns -1 at once, leaving the block
// exactly as the sender wrote it, when the code is not in the table (codes
// compare as exact 32-bit values), when no host session runs or when the
// session has no interface of that ID. Otherwise calls the interface's
// ModuleProcess with the block, releases the interface and returns 0; the
// answer is in the block. A null block is refused with -1. `reserved` is
// passed as 0 and ignored.
int32_t RouteModuleCall(std::span<const ModuleRoute> table, ModuleCode code, int32_t reserved,
                        ModuleCallBlock* block);

// The plug-in's own router: RouteModuleCall over the plug-in's table. Each
// plug-in defines it once, in its own code, with DEFINE_MODULE_ROUTER.
int32_t CallModule(ModuleCode code, int32_t reserved, ModuleCallBlock* block);

#define DEFINE_MODULE_ROUTER(table)                                             \
    int32_t CallModule(ModuleCode code, int32_t reserved, ModuleCallBlock* block) { \
        return RouteModuleCall(table, code, reserved, block);                   \
    }
