/*
 * Resolves a module code through the caller's table to a session interface and hands that receiver
 * the block.
 */
#include "bus/ModuleRouter.h"

#include "ISession.h"
#include "InterfacePtr.h"
#include "bus/IModuleInterface.h"

int32_t RouteModuleCall(std::span<const ModuleRoute> table, ModuleCode code, int32_t /*reserved*/,
                        ModuleCallBlock* block) {
    if (!block) return -1;
    const ModuleRoute* route = nullptr;
    // The first match wins; a later duplicate code is never reached.
    for (const ModuleRoute& entry : table) {
        if (entry.code == code) {
            route = &entry;
            break;
        }
    }
    if (!route) return -1;
    InterfacePtr<IModuleInterface> receiver(GetExecutionContextSession(), route->iid);
    if (!receiver) return -1;
    receiver->ModuleProcess(block);
    // 0 means delivered, not handled: only `result` in the block can tell.
    return 0;
}
