/*
 * Keeps the scan list in one static vector that all the functions here share. TagScanEntries hands
 * out the live list, so a later append or clear shows through it and can invalidate references to
 * entries.
 */
#include "links/scan/TagScanList.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<TagScanEntry>& ScanList() {
    static std::vector<TagScanEntry> list;
    return list;
}

}  // namespace

void AppendTagScanEntry(const PMString& name, int32_t measure, int32_t record) {
    std::vector<TagScanEntry>& list = ScanList();
    // Grows by half when full: 8, then 12, then 18.
    if (list.capacity() == list.size()) list.reserve(list.size() < 8 ? 8 : list.size() + list.size() / 2);
    list.push_back({name, measure, record});
}

void UpdateLastTagScanEntry(int32_t measure, int32_t record) {
    std::vector<TagScanEntry>& list = ScanList();
    if (list.empty()) return;
    list.back().measure = measure;
    list.back().record = record;
}

const std::vector<TagScanEntry>& TagScanEntries() { return ScanList(); }

void ClearTagNameList() {
    // Swapping with an empty vector also releases the storage, which clear() need not do.
    std::vector<TagScanEntry>().swap(ScanList());
}

int32_t FindTagNameIndex(const char* name) {
    if (!name) return -1;
    const std::string wanted(name);
    for (const TagScanEntry& entry : ScanList())
        if (entry.name.GetPlatformString() == wanted) return entry.record;
    return -1;
}
