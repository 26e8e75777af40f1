/*
 * Evens out five column widths held as percentages, looks for hidden columns that make a set
 * unusable, and picks the panel to open on, all from the arguments alone.
 */
#include "prefs/TaggerColumnWidths.h"

namespace {

constexpr int32_t kNarrowestShownWidth = 10;

}  // namespace

bool NormaliseColumnWidths(int32_t (&w)[kTaggerColumnCount]) {
    bool changed = false;
    int32_t shown = 0, sum = 0, widest = -1;
    for (int32_t i = 0; i < kTaggerColumnCount; ++i) {
        if (w[i] < kNarrowestShownWidth) {
            w[i] = 0;
            changed = true;
            continue;
        }
        ++shown;
        sum += w[i];
        if (widest < 0 || w[i] > w[widest]) widest = i;
    }
    if (shown == 0 || sum == 100) return changed;
    // Widths 30, 30, 30, 0, 0 give a share of 3, so 33 each; the total of 99 then leaves 1 for the
    // first widest, which becomes 34.
    const int32_t share = (100 - sum) / shown;
    for (int32_t& width : w) {
        if (width <= 0) continue;
        width += share;
        // A negative share can push a narrow column under the minimum: 90, 10, 10, 10, 10 has
        // share -6, the tens fall to 4 and are hidden, and the first column takes all 100.
        if (width <= 9) width = 0;
    }
    int32_t total = 0;
    for (int32_t width : w) total += width;
    if (total != 100) w[widest] += 100 - total;
    return true;
}

int32_t HiddenColumnFault(const int32_t (&widths)[kTaggerColumnCount]) {
    const auto hidden = [&](int i) { return widths[i] < kNarrowestShownWidth; };
    if (hidden(0) && hidden(1)) return 1;
    if (hidden(3) && !hidden(4)) return 3;
    if (hidden(2) && !hidden(3)) return 2;
    return -1;
}

int32_t ChooseTabulonPrefsPanel(int32_t requested, int32_t lastShown) {
    const int32_t panel = lastShown != 0 ? lastShown : requested;
    if (panel < 0x13C750 || panel > 0x13C753 || panel == 0x13C751) return 0x13C752;
    return panel;
}
