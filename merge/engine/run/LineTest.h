// The shortest- and longest-line test of the output run: the scan of the
// run's records for the record of each extraction record whose value sets
// narrowest or widest (links/scan/ExtremeValueScan.h), into the scan list
// that the run's pulls in record mode 3 then read. Installed as the output
// run's lineTest hook by InstallLinkCheckHooks.
#pragma once

#include <cstdint>

// Over the records of the merge range of the current definition's data,
// measured as set text. 0, or the status that stops the run.
int16_t RunLineTest(bool longest);
