// The index tagger's list files ("index.txt", "mfg.txt") as a user may leave
// them: the input's bytes are read as an entry list and as a manufacturer
// list; each list read is written and must read back to the same tree (the
// one allowed loss: an entry list's level-1 entry with empty text, which is
// written as an empty line).
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "FuzzHost.h"
#include "lists/IndexListEntry.h"

namespace {

bool SameIndexLists(const IndexList& a, const IndexList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].text == b[i].text) || !SameIndexLists(a[i].subEntries, b[i].subEntries)) return false;
    return true;
}

int32_t IndexListDepth(const IndexList& list) {
    int32_t depth = 0;
    for (const IndexListEntry& entry : list) depth = std::max(depth, 1 + IndexListDepth(entry.subEntries));
    return depth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    IndexList entries;
    ParseEntryListBytes(bytes, entries);
    if (IndexListDepth(entries) > kIndexListLevels) std::abort();
    bool emptyTop = false;
    for (const IndexListEntry& entry : entries) emptyTop = emptyTop || entry.text.IsEmpty();
    if (!emptyTop) {
        std::string written;
        WriteIndexListLines(entries, 0, written);
        IndexList back;
        ParseEntryListBytes(written, back);
        if (!SameIndexLists(entries, back)) std::abort();
    }

    IndexList names;
    if (ParseMfgListBytes(bytes, names)) {
        if (IndexListDepth(names) > 1) std::abort();
        std::string written;
        WriteIndexListLines(names, 0, written);
        IndexList back;
        if (!ParseMfgListBytes(written, back) || !SameIndexLists(names, back)) std::abort();
    } else if (!names.empty()) {
        std::abort();
    }
    return 0;
}
