#include "records/settings/MergeModuleMode.h"

int16_t MergeModuleMode = 0;
