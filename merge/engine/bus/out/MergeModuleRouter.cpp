// The merge plug-in's router: its table knows every receiver it sends to,
// and not its own codes.
#include "bus/ModuleRoutes.h"

DEFINE_MODULE_ROUTER(kMergeModuleRoutes)
