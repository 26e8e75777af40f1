/*
 * Keeps one shared hook set, created empty on first use.
 */
#include "engine/run/output/OutputRunHooks.h"

OutputRunHooks& RunHooks() {
    static OutputRunHooks hooks;
    return hooks;
}
