/*
 * Stores the mode in MergeModuleMode unless keepIfCurrent finds it there already; both paths
 * answer 0.
 */
#include "engine/bus/ModeSwitchSeam.h"

#include "records/settings/MergeModuleMode.h"

__attribute__((weak)) int16_t SwitchProductMode(int16_t mode, bool keepIfCurrent) {
    if (keepIfCurrent && MergeModuleMode == mode) return 0;
    MergeModuleMode = mode;
    return 0;
}
