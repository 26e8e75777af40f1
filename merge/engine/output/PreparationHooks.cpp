/*
 * Gives callers one shared, modifiable set of output preparation hooks.
 */
#include "engine/output/PreparationHooks.h"

namespace {
OutputPreparationHooks gHooks;
}  // namespace

OutputPreparationHooks& PreparationHooks() { return gHooks; }
