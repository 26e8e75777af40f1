// The 2-D bar-code plug-in's router.
#include "bus/ModuleRoutes.h"

DEFINE_MODULE_ROUTER(kQuadrixModuleRoutes)
