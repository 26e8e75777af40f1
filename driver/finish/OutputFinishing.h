// OutputFinishing: each output file of a job once its group of page sets is
// written: its final name, the build's post-processing, delivery and the
// job's report.
//
// Contract: the temporary file becomes the final file only once the final
// file is complete (a rename, or a post-processed file written through a
// temporary file); an older file of that name is replaced by the rename,
// never deleted first, and survives an export that wrote nothing. A file
// that could not be finished keeps no final path: it is neither counted
// nor listed. Main thread, inside the job's step.
#pragma once

#include <string>

// Names, finishes, delivers and reports the job's current output file.
void FinishJobOutput();
// The PDF build's step for one file at `finalPath`; clears `finalPath` when
// nothing was finished under it.
void FinishPDFOutputFile(std::string& finalPath);
// The optimised-PostScript build's step for one record range: the range's
// temporary file gets its final name when it holds printed pages and is
// dropped when it holds none; a rename that fails keeps the temporary file,
// whose path the job's error names.
void FinishOptPSRange(std::string& finalPath);
