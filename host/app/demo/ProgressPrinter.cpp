#include "ProgressPrinter.h"

#include <cstdio>

void ProgressPrinter::operator()(const host::ui::ProgressLine& line) {
    if (line.title.empty() && line.text.empty()) return;  // a window still being set up
    Shown& shown = shown_[line.title + "\n" + line.text];
    const auto now = std::chrono::steady_clock::now();
    if (shown.percent.has_value()) {
        const bool reopened = line.percent < *shown.percent;
        if (reopened && now - shown.at < std::chrono::seconds(1)) return;
        if (!reopened && line.percent - *shown.percent < 10 && !(line.percent == 100 && *shown.percent != 100))
            return;
    }
    shown.percent = line.percent;
    shown.at = now;
    std::printf("  [%3d %%] %s%s%s\n", line.percent, line.title.c_str(), line.text.empty() ? "" : ": ",
                line.text.c_str());
    std::fflush(stdout);
}
