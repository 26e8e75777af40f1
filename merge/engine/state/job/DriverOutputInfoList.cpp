/*
 * Keeps one list of driver output texts in an array that grows as entries are appended. Appending
 * moves the entry in, and clearing frees the array as well as the count, so the next append starts
 * from the first size again.
 */
#include "engine/state/job/DriverOutputInfoList.h"

#include <memory>
#include <new>
#include <utility>

namespace {

using OutputInfoEntry = DriverOutputInfoEntry;

struct OutputInfoList {
    std::unique_ptr<OutputInfoEntry[]> entries;
    int32_t count = 0;
    int32_t capacity = 0;
};

OutputInfoList& List() {
    static OutputInfoList list;
    return list;
}

bool Grow(OutputInfoList& list) {
    // The floor of 8 matters: 0 or 1 times 3 / 2 never grows and the loop would not end. From 8
    // the sizes run 12, 18, 27.
    int32_t capacity = list.capacity < 4 ? 8 : list.capacity;
    while (capacity <= list.count) capacity = capacity * 3 / 2;
    std::unique_ptr<OutputInfoEntry[]> grown(new (std::nothrow) OutputInfoEntry[static_cast<std::size_t>(capacity)]);
    if (!grown) return false;
    for (int32_t i = 0; i < list.count; ++i) grown[i] = std::move(list.entries[i]);
    list.entries = std::move(grown);
    list.capacity = capacity;
    return true;
}

}  // namespace

bool AppendDriverOutputInfo(DriverOutputInfoEntry entry) {
    OutputInfoList& list = List();
    if (list.count >= list.capacity && !Grow(list)) return false;
    list.entries[list.count++] = std::move(entry);
    return true;
}

// The pointer is valid until an append grows the list or the list is cleared.
const DriverOutputInfoEntry* DriverOutputInfoAt(int32_t index) {
    const OutputInfoList& list = List();
    return index >= 0 && index < list.count ? &list.entries[index] : nullptr;
}

void ClearDriverOutputInfo() {
    OutputInfoList& list = List();
    list.entries.reset();
    list.count = 0;
    list.capacity = 0;
}

int32_t DriverOutputInfoCount() { return List().count; }
int32_t DriverOutputInfoCapacity() { return List().capacity; }
