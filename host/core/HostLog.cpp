#include "HostLog.h"

#include <cstdio>
#include <deque>

namespace {

// A long headless run writes many lines; the oldest go first.
constexpr std::size_t kKeptLines = 10000;

std::deque<std::string>& Lines() {
    static std::deque<std::string> lines;
    return lines;
}

}  // namespace

void WriteHostLogLine(std::string_view line) {
    std::fprintf(stderr, "layouthost: %.*s\n", static_cast<int>(line.size()), line.data());
    auto& lines = Lines();
    if (lines.size() == kKeptLines) lines.pop_front();
    lines.emplace_back(line);
}

std::vector<std::string> HostLogLines() { return {Lines().begin(), Lines().end()}; }

void ClearHostLog() { Lines().clear(); }
