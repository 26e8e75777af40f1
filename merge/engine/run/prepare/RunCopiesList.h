// The run's copies list: the copies of each page set of an output run, in
// page-set order, filled by the output preparation's duplication check.
// Drivers read it in place (selector 1294): the 32-bit entry count at byte
// 4 and, at byte 8, the address of the 32-bit entries.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct VNCVCopiesList {
    int32_t reserved;
    int32_t count;
    int32_t* entries;  // count entries, or null
};
#pragma pack(pop)
static_assert(sizeof(VNCVCopiesList) == 16);
static_assert(offsetof(VNCVCopiesList, count) == 4);
static_assert(offsetof(VNCVCopiesList, entries) == 8);

// The running job's list (OutputJob.h); it goes with the job.
VNCVCopiesList& RunCopiesList();
void ClearRunCopiesList();
// False when memory runs out (the list is then unchanged).
bool AppendRunCopies(int32_t copies);
