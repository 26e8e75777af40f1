// The merge plug-in's router: its table knows every receiver it sends to,
// and not its own codes.
#include "bus/ModuleRouter.h"
#include "bus/ModuleRoutes.h"

int32_t CallModule(ModuleCode code, int32_t reserved, ModuleCallBlock* block) {
    return RouteModuleCall(kMergeModuleRoutes, code, reserved, block);
}
