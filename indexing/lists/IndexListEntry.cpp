#include "lists/IndexListEntry.h"

#include <algorithm>

namespace {

PMString IndexListLineText(std::string_view bytes) {
    PMString text = PMString::FromUTF8(bytes, nullptr, PMString::kNoTranslate);
    text.SetTranslated();
    return text;
}

// The index of the entry with exactly this text, or -1.
int32_t FindIndexListText(const IndexList& list, const PMString& text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].text == text) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

bool CompareIndexListEntries(const IndexListEntry& a, const IndexListEntry& b) {
    return a.text.Compare(false, b.text) < 0;
}

void SortIndexList(IndexList& list) {
    std::stable_sort(list.begin(), list.end(), CompareIndexListEntries);
    for (IndexListEntry& entry : list) SortIndexList(entry.subEntries);
}

bool ParseMfgListBytes(std::string_view bytes, IndexList& names) {
    IndexList read;
    bool refused = false;
    ForEachIndexListLine(bytes, [&](std::string_view line) {
        if (refused) return;
        if (line.front() == '\t') {
            refused = true;
            return;
        }
        PMString text = IndexListLineText(line);
        if (FindIndexListText(read, text) < 0) read.push_back(IndexListEntry{std::move(text), {}});
    });
    if (refused) return false;
    SortIndexList(read);
    names = std::move(read);
    return true;
}

void ParseEntryListBytes(std::string_view bytes, IndexList& entries) {
    entries.clear();
    // The list each level adds to, and the entry of each level that deeper
    // lines attach to: the one the last line at that level named, whether it
    // was added or already there.
    IndexList* lists[kIndexListLevels] = {&entries, nullptr, nullptr, nullptr};
    int32_t named[kIndexListLevels] = {-1, -1, -1, -1};
    int32_t depth = 0;
    ForEachIndexListLine(bytes, [&](std::string_view line) {
        std::size_t tabs = 0;
        while (tabs < line.size() && line[tabs] == '\t') ++tabs;
        std::string_view rest = line.substr(tabs);
        rest = rest.substr(0, rest.find('\t'));
        const int32_t level = static_cast<int32_t>(std::min<std::size_t>(tabs, kIndexListLevels - 1));
        // One level deeper at most per line, and only below an entry; a line
        // with nothing to attach to stays at the deepest level that has one.
        if (level > depth && named[depth] >= 0) {
            lists[depth + 1] = &(*lists[depth])[static_cast<std::size_t>(named[depth])].subEntries;
            ++depth;
        } else if (level < depth) {
            depth = level;
        }
        IndexList& list = *lists[depth];
        PMString text = IndexListLineText(rest);
        int32_t at = FindIndexListText(list, text);
        if (at < 0) {
            list.push_back(IndexListEntry{std::move(text), {}});
            at = static_cast<int32_t>(list.size()) - 1;
        }
        named[depth] = at;
        for (int32_t below = depth + 1; below < kIndexListLevels; ++below) named[below] = -1;
    });
    SortIndexList(entries);
}

void WriteIndexListLines(const IndexList& list, int32_t depth, std::string& out) {
    for (const IndexListEntry& entry : list) {
        out.append(static_cast<std::size_t>(depth), '\t');
        out += entry.text.GetUTF8String();
        out += "\r\n";
        if (!entry.subEntries.empty()) WriteIndexListLines(entry.subEntries, depth + 1, out);
    }
}
