// Seam: the preflight run that the preflight check's Continue starts, until
// the preflight report ([preflight report], with its dialog) builds it.
// Unset, Continue runs nothing and the run flag stays 0. The hook answers
// the run flag. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

struct PreflightRunHooks {
    uint8_t (*runPreflightReport)(const UIDRef& document, int32_t first, int32_t last, const PMString& text1,
                                  const PMString& text2) = nullptr;
};
PreflightRunHooks& PreflightRun();

uint8_t RunPreflightReport(const UIDRef& document, int32_t first, int32_t last, const PMString& text1,
                           const PMString& text2);
