// The two link counters the frame and text surveys fill when a merge is
// opened: the frame links and the text links of the kinds a preflight
// covers. The preflight check runs only when one is not 0. Reset with the
// merge state's owner at each opening. Main thread only.
#pragma once

#include <cstdint>

struct PreflightSurveyCountsRec {
    int32_t frameLinks = 0;
    int32_t textLinks = 0;
};

PreflightSurveyCountsRec& PreflightSurveyCounts();
