/*
 * Maps a row's mode to a product mode switch, 0 for Corvane and 1 for Vendora, and returns its
 * status.
 */
#include "engine/bus/in/ModeBinding.h"

#include "core/menus/ProductModeSwitch.h"

int16_t BindSelectorMode(SelectorMode mode) {
    switch (mode) {
        case SelectorMode::kCorvane:
            return SwitchProductMode(0, true);
        case SelectorMode::kVendora:
            return SwitchProductMode(1, true);
        case SelectorMode::kNone:
            break;
    }
    return 0;
}
