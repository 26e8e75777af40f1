// Gives each precompiled-header carrier target a source of its own; the
// targets that reuse its header are the ones that matter.
