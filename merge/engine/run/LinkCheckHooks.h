// Installs the driver-request steps the link checks own: the resource-check
// walk of an output job and the count of its graphic links. Called at the
// plug-in's start-up, before the pending steps fill what is still missing.
#pragma once

#include <cstdint>

#include "UIDRef.h"

void InstallLinkCheckHooks();

// The document's placed graphics into `checked`, and among them those whose
// item carries variable links into `linked` (both are set, 0 without
// document).
void CountGraphicLinks(const UIDRef& document, int32_t* checked, int32_t* linked);
