// PrepareBusOutput: the preparation of an output job that an automation
// client started. It loads the record definition in use and its data
// source, counts the records, checks the bus record range against them and
// clamps it (into the merge state's run range), loads the translation
// tables, prepares record duplication and, when switched on, puts the
// records into cut-and-stack order. Nothing is shown; the result is for the
// client:
//   0 ready; -6002 no record definition in use; -6018 the data source cannot
//   be opened or counted; -6020 the first record lies beyond the data;
//   -6015 a translation table cannot be loaded; -6083 duplication by field
//   failed; -6084 the copies failed their check; -6082 the document's
//   cut-and-stack layout cannot be read.
// A failure leaves what the earlier steps stored; the caller does not start
// the run. Main thread only.
#pragma once

#include <cstdint>

int16_t PrepareBusOutput();
