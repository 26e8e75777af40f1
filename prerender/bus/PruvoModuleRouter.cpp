// The pre-rendering plug-in's router.
#include "bus/ModuleRoutes.h"

DEFINE_MODULE_ROUTER(kPruvoModuleRoutes)
