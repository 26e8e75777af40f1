/*
 * Holds the one table of request hooks, created on first use.
 */
#include "engine/requests/RequestHooks.h"

DriverRequestHooks& RequestHooks() {
    static DriverRequestHooks hooks;
    return hooks;
}
