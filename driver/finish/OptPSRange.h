// OptPSRange: the end of one record range of an optimised-PostScript job:
// the range's temporary ".ps" file gets its final name when it holds
// printed pages and is dropped when it holds none.
#pragma once

#include <string>

// `finalPath` is the range's file name; it is cleared when nothing was
// finished under it. A rename that fails keeps the temporary file, whose
// path the job's error names, so no printed output is lost.
void FinishOptPSRange(std::string& finalPath);
