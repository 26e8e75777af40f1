/*
 * Holds the output run's hooks, created at the first call.
 */
#include "engine/outputrun/OutputRunHooks.h"

OutputRunHooks& RunHooks() {
    static OutputRunHooks hooks;
    return hooks;
}
