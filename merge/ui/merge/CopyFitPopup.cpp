/*
 * Fills, sets and reads back two drop-downs against a preferences block that the caller hands in.
 * The fill has to run before the selection, because it rewrites entries by position and the stored
 * copy-fit choice is itself a position. While copyFitAvailable is off, the copy-fit list shows one
 * entry, and neither selecting nor storing touches the copy-fit choice.
 */
#include "ui/merge/CopyFitPopup.h"

#include <algorithm>

#include "IStringListControlData.h"
#include "dialogs/DropDowns.h"
#include "engine/bus/out/DriverManagerCalls.h"

namespace {
// The module is not told about this entry: it is no module of its own.
constexpr int16_t kCopyFitUntoldEntry = 12;
}  // namespace

void FillCopyFitPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs) {
    if (!prefs.copyFitAvailable) {
        ClearDropDownList(panel, popup);
        AddDropDownItemKey(panel, popup, "0x1B9D00kVNCVCorvaneModulesCopyFitPopupItem13Key",
                           IStringListControlData::kEnd, true);
        SelectDropDownItem(panel, popup, 0);
        return;
    }
    const int32_t count = GetDropDownCount(panel, popup);
    // With 8 entries k runs from 1 to 5, entry 6 is replaced below, and entries 0 and 7 stay.
    // Removing and adding at the same k keeps the later positions unchanged.
    for (int32_t k = 1; k <= count - 3; ++k) {
        PStr255 name{};
        if (GetCopyFitEntryName(name, static_cast<int16_t>(k)) == 0 && name[0] != 0) {
            RemoveDropDownItem(panel, popup, k);
            AddDropDownItemPStr(panel, popup, name, k, false);
        }
    }
    if (count >= 2) {
        RemoveDropDownItem(panel, popup, count - 2);
        AddDropDownItemKey(panel, popup, "0x1B9D00kVNCVCorvaneModulesCopyFitPopupItem11Key", count - 2, true);
    }
}

void SelectCopyFitPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs, bool tell) {
    if (!prefs.copyFitAvailable) return;
    if (prefs.copyFitOn) {
        const int16_t choice = prefs.copyFitSetting;
        SelectDropDownItem(panel, popup, choice);
        if (tell && choice != kCopyFitUntoldEntry) SelectCopyFitEntry(choice);
    } else {
        SelectDropDownItem(panel, popup, 0);
    }
}

void SelectRulesPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs) {
    SelectDropDownItem(panel, popup, !prefs.rulesOn ? 0 : prefs.rulesOption ? 2 : 1);
}

void StoreCopyFitAndRules(const IPanelControlData* panel, WidgetID copyFit, WidgetID rules, VNCVAppPrefsRec& prefs) {
    if (prefs.copyFitAvailable) {
        // A negative selection counts as entry 0, so it is stored as off.
        const int32_t choice = std::max(0, GetDropDownSelection(panel, copyFit));
        prefs.copyFitOn = choice != 0 ? 1 : 0;
        prefs.copyFitSetting = static_cast<int16_t>(choice);
    }
    const int32_t item = GetDropDownSelection(panel, rules);
    // Entry 2 sets both flags, entry 1 only rulesOn, and entry 0 or a negative answer clears both.
    prefs.rulesOn = item > 0 ? 1 : 0;
    prefs.rulesOption = item == 2 ? 1 : 0;
}
