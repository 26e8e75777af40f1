// The progress windows of a headless run as terminal lines: one per window
// and step of 10 % or more. A window that opens again (the next batch)
// starts over only once a second has passed since its last line, so a long
// job stays visibly alive without a line for every record.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ProgressEcho.h"

class ProgressPrinter {
public:
    void operator()(const host::ui::ProgressLine& line);

private:
    struct Shown {
        std::optional<int32_t> percent;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::string, Shown> shown_;
};
