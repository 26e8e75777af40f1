/*
 * The hook table is a static inside its accessor, so it exists from the first call on, whichever
 * start-up code installs first.
 */
#include "reports/preflight/PreflightRunSeam.h"

PreflightRunHooks& PreflightRun() {
    static PreflightRunHooks hooks;
    return hooks;
}

uint8_t RunPreflightReport(const UIDRef& document, int32_t first, int32_t last, const PMString& text1,
                           const PMString& text2) {
    return PreflightRun().runPreflightReport ? PreflightRun().runPreflightReport(document, first, last, text1, text2)
                                             : 0;
}
