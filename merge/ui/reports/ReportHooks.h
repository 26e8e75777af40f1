// Installs the reports: the variable-link report as the link-checking
// callbacks' entry, the preflight report file as the end of a bus-started
// preflight, the preflight run as the preflight check's Continue, and
// dialogs 281 and 299 as the output run's check and preflight dialogs.
// Called at the plug-in's start-up, before the pending steps fill what is
// still missing.
#pragma once

void InstallReports();
