// The administrator plug-in's router.
#include "bus/ModuleRoutes.h"

DEFINE_MODULE_ROUTER(kAdministratorModuleRoutes)
