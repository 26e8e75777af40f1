/*
 * Shares one set of globals, built on the first call, and has the pass and the dialog start from
 * the same preset name.
 */
#include "core/PruvoGlobals.h"

#include <cstring>

PruvoGlobals& Pruvo() {
    static PruvoGlobals globals;
    return globals;
}

void ResetPruvoGlobals() {
    PruvoGlobals& g = Pruvo();
    g.busy = 0;
    g.settingsInPlugIns = false;
    static const char kPreset[] = "[Medium Resolution]";
    std::memset(g.settings.presetName, 0, sizeof g.settings.presetName);
    // 19 characters: byte 0 is 19 and the text fills bytes 1 to 19.
    g.settings.presetName[0] = static_cast<uint8_t>(sizeof kPreset - 1);
    std::memcpy(g.settings.presetName + 1, kPreset, sizeof kPreset - 1);
    g.dialog.presetName = PMString(kPreset, PMString::kNoTranslate);
}
