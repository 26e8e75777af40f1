// Points the merge run's report hooks and the text pull's report seams at
// the merge report's writers and lists.
#pragma once

void InstallMergeReportHooks();
