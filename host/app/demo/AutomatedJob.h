// The job as an automation client sends it over the module bus, once the
// document is prepared and the data file is open: the job log (1204), the
// merge session with the status and response files (508), the record range
// (506, after the session, which starts from all records), the PDF driver's
// base name, optimisation (1: no pre-rendering) and output folder (1245),
// and the start of the PDF job (1246).
#pragma once

#include <cstdint>
#include <string>

#include "JobDescription.h"
#include "UIDRef.h"

// False with `failure` naming the call that failed and its answer.
bool SendAutomatedJob(const JobDescription& job, const ResolvedJob& paths, UIDRef document, int32_t first,
                      int32_t last, std::string* failure);
