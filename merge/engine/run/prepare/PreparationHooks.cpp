/*
 * Holds the one hook table that installers and the preparation share.
 */
#include "engine/run/prepare/PreparationHooks.h"

namespace {
OutputPreparationHooks gHooks;
}  // namespace

OutputPreparationHooks& PreparationHooks() { return gHooks; }
