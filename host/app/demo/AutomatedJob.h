// The job as an automation client sends it over the module bus: the job log
// (1204) before anything else, then, once the document is prepared and the
// data file is open, the merge session with the status and response files
// (508), the record range (506, after the session, which starts from all
// records), the output settings of the kind's driver (base name, records per
// file, output folder, pre-rendering, the PPML container, the PostScript
// image cache: 1245 PDF, 1215 PPML, 1249 optimised PostScript to a file),
// and the start of its job (1246, 1210, 1250).
#pragma once

#include <cstdint>
#include <string>

#include "BusClient.h"
#include "JobDescription.h"
#include "UIDRef.h"

struct AutomatedJobFailure {
    std::string what;  // the call, e.g. "the start of the PDF job"
    BusAnswer answer;
    std::string words;  // when set, the failure in words, in place of the answer's
};

// The job log (1204). False with `failure` in words.
bool SetJobLog(const ResolvedJob& paths, std::string* failure);

// The merge session, the range, the driver's settings and the start. False
// with `failure` naming the call that failed and its answer.
bool SendAutomatedJob(const JobDescription& job, const ResolvedJob& paths, UIDRef document, int32_t first,
                      int32_t last, AutomatedJobFailure* failure);
