/*
 * Splits a comma-separated key list into trimmed entries and appends keys without duplicates. The
 * string is the only state: each append splits it anew to compare entries.
 */
#include "links/tagger/TaggerKeyList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "records/utilities/MergeTextUtilities.h"

namespace {

std::string TrimmedKeyEntry(const std::string& entry) {
    uint8_t text[256];
    // The trim works on a length-prefixed buffer, so an entry keeps at most 255 bytes.
    const std::size_t n = std::min<std::size_t>(entry.size(), 255);
    text[0] = static_cast<uint8_t>(n);
    std::memcpy(text + 1, entry.data(), n);
    TrimPStringWhiteSpace(text, nullptr);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

std::vector<std::string> TaggerKeyListEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    // With <=, a list ending in a comma yields one last empty entry, which is then dropped.
    while (from <= list.size()) {
        const std::size_t comma = list.find(',', from);
        const std::string entry =
            TrimmedKeyEntry(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!entry.empty()) entries.push_back(entry);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return entries;
}

void AppendTaggerKey(std::string* list, const std::string& key) {
    if (!list || key.empty()) return;
    for (const std::string& entry : TaggerKeyListEntries(*list))
        if (entry == key) return;
    // The separator counts toward the limit: "K3" after "K1, K2" makes 6 + 4 = 10 bytes.
    const std::size_t added = (list->empty() ? 0 : 2) + key.size();
    if (list->size() + added > kTaggerKeyListLimit) return;
    if (!list->empty()) *list += ", ";
    *list += key;
}
