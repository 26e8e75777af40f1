#include "engine/run/prepare/RunCopiesList.h"

#include <vector>

namespace {
std::vector<int32_t> gEntries;
VNCVCopiesList gList{};

void Publish() {
    gList.count = static_cast<int32_t>(gEntries.size());
    gList.entries = gEntries.empty() ? nullptr : gEntries.data();
}
}  // namespace

VNCVCopiesList& RunCopiesList() { return gList; }

void ClearRunCopiesList() {
    gEntries.clear();
    Publish();
}

bool AppendRunCopies(int32_t copies) {
    try {
        gEntries.push_back(copies);
    } catch (...) {
        return false;
    }
    Publish();
    return true;
}
