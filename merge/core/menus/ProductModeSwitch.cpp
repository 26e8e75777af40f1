/*
 * Swaps the options of the two product modes and brings file, menus, panel and rules module into
 * line. The live option bytes are saved to the old mode's copy before the new mode's copy
 * overwrites them, and both are in the block when it is written. ActiveModeWord changes only after
 * the menu rebuild, so code run by the rebuild still sees the old mode there.
 */
#include "core/menus/ProductModeSwitch.h"

#include <cstring>

#include "core/ActiveModeWord.h"
#include "core/menus/MenusForMode.h"
#include "core/menus/PanelModeLayouts.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/RulesModuleCalls.h"

int16_t panelTitlesDone = 0;

namespace {

// The four option bytes that belong to the mode in force, in the order of
// each mode's copy.
constexpr std::size_t kModeOptionOffsets[4] = {
    offsetof(VNCVAppPrefsRec, documentCarriesDefinition), offsetof(VNCVAppPrefsRec, priceModeLinks),
    offsetof(VNCVAppPrefsRec, framesPassFirst), offsetof(VNCVAppPrefsRec, walkSkipsPasteboard)};

uint8_t* PrefsBytes() { return reinterpret_cast<uint8_t*>(&AppPrefs()); }

void SaveOptionsTo(uint8_t (&copy)[4]) {
    for (int i = 0; i < 4; ++i) copy[i] = PrefsBytes()[kModeOptionOffsets[i]];
}
void LoadOptionsFrom(const uint8_t (&copy)[4]) {
    for (int i = 0; i < 4; ++i) PrefsBytes()[kModeOptionOffsets[i]] = copy[i];
}

}  // namespace

int16_t SwitchProductMode(int16_t newMode, int16_t onlyIfChanged) {
    if (onlyIfChanged && newMode == ActiveModeWord) return 0;
    VNCVAppPrefsRec& prefs = AppPrefs();
    const int16_t old = prefs.savedProductMode;
    prefs.savedProductMode = newMode;
    if (newMode == 1) {
        // With the default stored mode of -1 neither save runs: a switch to 1 just loads
        // vendoraModeFlags.
        if (old == 0) SaveOptionsTo(prefs.corvaneModeFlags);
        if (old != 1) LoadOptionsFrom(prefs.vendoraModeFlags);
    } else if (newMode == 0) {
        if (old == 1) SaveOptionsTo(prefs.vendoraModeFlags);
        if (old != 0) LoadOptionsFrom(prefs.corvaneModeFlags);
    }
    WriteAppPrefs();
    RebuildMenusForMode(newMode);
    ActiveModeWord = newMode;
    if (IsPanelPaletteVisible())
        UpdateModeTitles(newMode);
    else
        panelTitlesDone = 0;
    NotifyRulesReloaded();
    return 0;
}
