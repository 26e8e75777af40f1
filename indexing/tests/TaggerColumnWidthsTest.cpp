// The tagger panels' column widths as the preferences dialog checks and
// evens them out, and the panel the dialog opens on.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "prefs/TaggerColumnWidths.h"

TEST(TaggerColumnWidths, NormalisedToAHundred) {
    struct Case {
        std::array<int32_t, 5> in, out;
        bool changed;
    };
    const Case cases[] = {
        {{30, 30, 30, 0, 0}, {34, 33, 33, 0, 0}, true},
        {{40, 40, 15, 0, 0}, {43, 41, 16, 0, 0}, true},
        {{25, 25, 25, 25, 5}, {25, 25, 25, 25, 0}, true},
        {{20, 20, 20, 20, 20}, {20, 20, 20, 20, 20}, false},
        {{60, 60, 0, 0, 0}, {50, 50, 0, 0, 0}, true},
        {{12, 12, 12, 12, 90}, {0, 0, 0, 0, 100}, true},  // d = -7 takes the narrow ones below 10
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        int32_t w[5] = {c.in[0], c.in[1], c.in[2], c.in[3], c.in[4]};
        EXPECT_EQ(NormaliseColumnWidths(w), c.changed) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        EXPECT_EQ(std::vector<int32_t>(w, w + 5), std::vector<int32_t>(c.out.begin(), c.out.end()))
            << c.in[0] << "," << c.in[1] << "," << c.in[2] << "," << c.in[3] << "," << c.in[4];
    }
}

TEST(TaggerColumnWidths, HiddenColumnsThatLeaveNoEntryShown) {
    struct Case {
        std::array<int32_t, 5> widths;
        int32_t fault;
    };
    const Case cases[] = {
        {{0, 0, 50, 50, 0}, 1},   // manufacturer and level 1 hidden: box of level 1
        {{20, 20, 0, 30, 30}, 2},  // level 3 shown under a hidden level 2
        {{30, 30, 40, 0, 20}, 3},  // level 4 shown under a hidden level 3
        {{5, 9, 40, 40, 6}, 1},    // below 10 counts as hidden
        {{0, 50, 50, 0, 0}, -1},
        {{20, 20, 20, 20, 20}, -1},
    };
    for (const Case& c : cases) {
        const int32_t w[5] = {c.widths[0], c.widths[1], c.widths[2], c.widths[3], c.widths[4]};
        EXPECT_EQ(HiddenColumnFault(w), c.fault) << c.widths[0] << "," << c.widths[1] << "," << c.widths[2];
    }
}

TEST(TaggerColumnWidths, ThePanelShownLastWinsAndUnknownPanelsGiveTheTaggerPanel) {
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C750, 0), 0x13C750);
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C753, 0x13C750), 0x13C750);
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C751, 0), 0x13C752);
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C754, 0), 0x13C752);
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C74F, 0), 0x13C752);
    EXPECT_EQ(ChooseTabulonPrefsPanel(0x13C750, 0x13C751), 0x13C752);
}
