/*
 * Holds the single hook table that installers and callers share.
 */
#include "engine/run/output/RequestHooks.h"

DriverRequestHooks& RequestHooks() {
    static DriverRequestHooks hooks;
    return hooks;
}
