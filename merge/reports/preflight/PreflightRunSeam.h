// The preflight run that the preflight check's Continue starts: the
// preflight report's run into dialog 299 (ui/reports/PreflightReportDialog.h)
// installs itself here at start-up, so the check, which sits below the
// dialogs, reaches it. Unset, Continue runs nothing and the run flag stays
// 0. The hook answers the run flag. Main thread only.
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
