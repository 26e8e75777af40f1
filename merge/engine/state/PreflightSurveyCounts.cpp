/*
 * Gives each caller the same pair of counters, 0 until written.
 */
#include "engine/state/PreflightSurveyCounts.h"

PreflightSurveyCountsRec& PreflightSurveyCounts() {
    static PreflightSurveyCountsRec counts;
    return counts;
}
