// Installs the steps the link conversions own: the link optimisation pass
// of a batch, the proof pass of the proof-links output over frames and
// text, the removal of placed item groups before a batch, and the key
// change of the document operations. Called at the plug-in's start-up,
// after the link checks' installation (whose frames-only proof it
// replaces) and before the pending steps fill what is still missing.
#pragma once

#include <cstdint>

#include "UIDRef.h"

void InstallLinkConversionHooks();

// The passes: 1 without document; a callback's status when it cannot be
// built; else the walk's result. With mergePassOrder 2 the optimisation
// changes nothing.
int16_t OptimizeLinksPass(const UIDRef& document);
int16_t ProofFramesAndTextPass(const UIDRef& document);
// The removal of placed item groups of a batch (no stop word).
int16_t DeleteItemGroupsPass(const UIDRef& document);
