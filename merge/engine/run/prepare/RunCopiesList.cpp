/*
 * Keeps the entries in a vector and mirrors its size and address into the packed block that
 * drivers read.
 */
#include "engine/run/prepare/RunCopiesList.h"

#include <vector>

#include "engine/run/OutputJob.h"

namespace {

// Outside a job (a preparation checked on its own) the list is kept here.
std::vector<int32_t> gOutsideEntries;
VNCVCopiesList gOutsideList{};

struct Current {
    std::vector<int32_t>& entries;
    VNCVCopiesList& list;
};

// Chosen anew on each call, so entries added outside a job do not appear in a job's list.
Current Lists() {
    if (OutputJob* job = CurrentOutputJob()) return {job->copies, job->copiesList};
    return {gOutsideEntries, gOutsideList};
}

// Must follow each change of the vector: push_back may move the storage and leave the block's
// address dangling.
void Publish(Current c) {
    c.list.count = static_cast<int32_t>(c.entries.size());
    c.list.entries = c.entries.empty() ? nullptr : c.entries.data();
}

}  // namespace

VNCVCopiesList& RunCopiesList() { return Lists().list; }

void ClearRunCopiesList() {
    Current c = Lists();
    c.entries.clear();
    Publish(c);
}

bool AppendRunCopies(int32_t copies) {
    Current c = Lists();
    try {
        c.entries.push_back(copies);
    } catch (...) {
        return false;
    }
    Publish(c);
    return true;
}
