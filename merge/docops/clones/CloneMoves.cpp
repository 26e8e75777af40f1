/*
 * Holds the single hook table, shared by all callers and replaceable.
 */
#include "docops/clones/CloneMoves.h"

CloneMoveHooks& CloneMoves() {
    static CloneMoveHooks hooks;
    return hooks;
}
