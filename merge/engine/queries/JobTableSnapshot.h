// Seam: the pages per record that the working-copy snapshot of the merge
// record tables was taken with. Owner: [driver requests] (the snapshot of
// the working copy); it stands here until that work lands, and the tables
// themselves are the merge state's saved tables.
#pragma once

#include <cstdint>

int32_t& SnapshotSpreadsPerRecord();
