// The output driver's router (the same table in every format's build).
#include "bus/ModuleRoutes.h"

DEFINE_MODULE_ROUTER(kDriverModuleRoutes)
