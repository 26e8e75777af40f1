/*
 * Runs the three report installers, then points two entries of the output run's hooks and one of
 * the preflight run at the report functions, replacing whatever those entries held.
 */
#include "ui/reports/ReportHooks.h"

#include "engine/run/output/OutputRunHooks.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/mergereport/MergeReportFile.h"
#include "reports/preflight/PreflightReport.h"
#include "reports/preflight/PreflightRunSeam.h"
#include "ui/reports/PreflightReportDialog.h"
#include "ui/reports/VarLinkReportDialog.h"

void InstallReports() {
    InstallVarLinkReport();
    InstallMergeReports();
    InstallPreflightReport();
    RunHooks().checkDialog = RunVarLinkReportDialog;
    RunHooks().preflightReport = RunPreflightReportDialog;
    PreflightRun().runPreflightReport = RunPreflightReportPass;
}
