#include "engine/bus/in/InlineHandlers.h"

#include "core/menus/ProductModeSwitch.h"
#include "engine/state/VNCVMergeState.h"

int16_t AnswerStatusZero(const MergeBusCall&) { return 0; }

int16_t FinishOutputJob(const MergeBusCall&) {
    // The side-number keyword adds counter A; the sheet counter B runs on.
    MergeState.printedSidePages = 0;
    return 0;
}

int16_t SwitchToVendoraMode(const MergeBusCall&) { return SwitchProductMode(1, true); }

int16_t SwitchToCorvaneMode(const MergeBusCall&) { return SwitchProductMode(0, true); }
