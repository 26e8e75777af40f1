/*
 * Manages the presets of one format through a PresetTableView, which points straight into the
 * preferences block, so changes take effect there at once. Choosing a preset copies its slot into
 * the current settings and refreshes the widgets; choosing a command first collects the widgets'
 * values, then changes a slot and rebuilds the popup. Popup items are tied to slots by their text,
 * not by index, and commands are recognised by their distance from the popup's end.
 */
#include "DriverPresetTable.h"

#include <cstring>
#include <string>

#include "DriverAlerts.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "NameDialog.h"
#include "dialogs/DropDowns.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int32_t kCommandItems = 4;

// Compares the length byte and then that many bytes, so case matters and leftovers after the text
// do not.
bool SameName(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }
// Slot layout, as in DriverPresetEntry: used flag at 0, built-in flag at 1, 258 name bytes from 2,
// settings from 260.
bool Used(const uint8_t* slot) { return slot[0] == 1; }
bool BuiltIn(const uint8_t* slot) { return slot[1] == 1; }
unsigned char* Name(uint8_t* slot) { return slot + 2; }

void SelectedText(const PresetTableView& t, const IPanelControlData* panel, PStr255 out) {
    out[0] = 0;
    const int32_t i = GetDropDownSelection(panel, t.popup);
    if (i >= 0) GetDropDownItemPStr(panel, t.popup, i, out, 255);
}

void Message(int32_t n, const unsigned char* param) {
    PStr255 templ, text;
    GetDriverMessageString(templ, n);
    // The same text is offered for two placeholders; a null `param` passes a count of 0.
    const unsigned char* params[] = {param, param};
    ReplacePStrPlaceholders(templ, text, params, param ? 2 : 0);
    const DriverJobRecord& job = Driver().job.record;
    ShowDriverAlert(text, kDriverAlertOK, DriverAlertJob{job.automated != 0, job.showAlerts != 0});
}

// Asks for the name; false when cancelled or the name belongs to another
// preset (message 28).
bool AskName(const PresetTableView& t, PStr255 name) {
    name[0] = 0;
    PMString prompt(t.promptKey, PMString::kTranslateDuringCall);
    if (RunGetNameDialog(prompt, 1, 255, name, 256) != 0) return false;
    // The current preset's own name is let through, so saving or renaming under an unchanged name
    // gives no message 28.
    if (t.FindUsed(name) >= 0 && !SameName(name, t.currentName)) {
        Message(28, name);
        return false;
    }
    return true;
}

// Makes the slot a used user preset holding the current settings and makes it the current preset.
// Rename comes through here too, so it stores the current settings along with the new name.
void StoreInto(const PresetTableView& t, uint8_t* slot, const PStr255 name) {
    std::memcpy(t.currentName, name, 256);
    std::memcpy(slot + 260, t.current, t.settingsSize);
    std::memset(Name(slot), 0, 258);
    std::memcpy(Name(slot), name, 1 + name[0]);
    slot[0] = 1;
    slot[1] = 0;
}

}  // namespace

int32_t PresetTableView::FindUsed(const unsigned char* name) const {
    for (int32_t i = 0; i < kPresetSlots; ++i) {
        uint8_t* s = Slot(i);
        if (Used(s) && SameName(Name(s), name)) return i;
    }
    return -1;
}

void FillPresetsPopup(const PresetTableView& t, const IPanelControlData* panel) {
    while (GetDropDownCount(panel, t.popup) > kCommandItems) RemoveDropDownItem(panel, t.popup, 0);
    // `at` is the next insert position ahead of the commands. With two user and nine built-in
    // presets, users take 0 and 1, the divider 2, built-ins 3 to 11, the second divider 12 and the
    // commands 13 to 16.
    int32_t at = 0;
    for (int32_t i = 0; i < kPresetSlots; ++i) {
        uint8_t* s = t.Slot(i);
        if (Used(s) && !BuiltIn(s)) AddDropDownItemPStr(panel, t.popup, Name(s), at++, false);
    }
    if (at > 0) AddDropDownItemKey(panel, t.popup, t.dividerKey, at++, true);
    for (int32_t i = 0; i < kPresetSlots; ++i) {
        uint8_t* s = t.Slot(i);
        if (Used(s) && BuiltIn(s)) AddDropDownItemPStr(panel, t.popup, Name(s), at++, false);
    }
    AddDropDownItemKey(panel, t.popup, t.dividerKey, at++, true);
    // The current name can be missing from the popup, for instance right after its preset was
    // deleted.
    if (SelectDropDownItemByPStr(panel, t.popup, t.currentName, true) < 0) {
        std::memcpy(t.currentName, Name(t.Slot(t.fallbackSlot)), 256);
        SelectDropDownItemByPStr(panel, t.popup, t.currentName, true);
    }
}

void EnablePresetCommands(const PresetTableView& t, const IPanelControlData* panel) {
    PStr255 name;
    SelectedText(t, panel, name);
    const int32_t slot = t.FindUsed(name);
    if (slot < 0) return;
    const int32_t n = GetDropDownCount(panel, t.popup);
    // Delete, rename and update follow this flag; save as, at n - 3, is enabled for built-in
    // presets too.
    const int16_t editable = BuiltIn(t.Slot(slot)) ? 0 : 1;
    EnableDropDownItem(panel, t.popup, n - 1, editable);
    EnableDropDownItem(panel, t.popup, n - 2, editable);
    EnableDropDownItem(panel, t.popup, n - 3, 1);
    EnableDropDownItem(panel, t.popup, n - 4, editable);
}

void OnPresetSelected(const PresetTableView& t, const IPanelControlData* panel) {
    const int32_t n = GetDropDownCount(panel, t.popup);
    const int32_t i = GetDropDownSelection(panel, t.popup);
    if (i < 0) return;
    // In a popup of 17 items, index 11 gives 6, a preset; 12 gives 5, the divider; 13 gives 4,
    // update; 16 gives 1, delete.
    if (n - i > kCommandItems) {
        PStr255 name;
        SelectedText(t, panel, name);
        const int32_t slot = t.FindUsed(name);
        if (slot < 0) return;  // a divider
        std::memcpy(t.current, t.Slot(slot) + 260, t.settingsSize);
        std::memcpy(t.currentName, name, 256);
        if (t.fillWidgets) t.fillWidgets();
        return;
    }
    // Must come before the commands, which store t.current, so that they save what the dialog
    // shows.
    if (t.writeWidgets) t.writeWidgets();
    // Looks up the current name because the popup's selected text is now the command itself.
    const int32_t current = t.FindUsed(t.currentName);
    if (current >= 0) {
        uint8_t* cur = t.Slot(current);
        PStr255 name;
        switch (n - i) {
            case 4:  // update
                if (!BuiltIn(cur)) std::memcpy(cur + 260, t.current, t.settingsSize);
                break;
            case 3: {  // save as
                if (!AskName(t, name)) break;
                uint8_t* target = nullptr;
                if (SameName(name, t.currentName)) target = cur;
                // Takes the lowest unused slot, including one freed by delete; with all 50 in use,
                // message 29 appears and nothing is stored.
                for (int32_t s = 0; !target && s < kPresetSlots; ++s)
                    if (!Used(t.Slot(s))) target = t.Slot(s);
                if (!target) {
                    Message(29, nullptr);
                    break;
                }
                StoreInto(t, target, name);
                break;
            }
            case 2:  // rename
                if (!BuiltIn(cur) && AskName(t, name)) StoreInto(t, cur, name);
                break;
            case 1:  // delete
                if (!BuiltIn(cur)) {
                    PStr255 templ, text;
                    GetDriverMessageString(templ, 38);
                    const unsigned char* params[] = {Name(cur), Name(cur)};
                    ReplacePStrPlaceholders(templ, text, params, 2);
                    // Clearing the used byte is the whole deletion; the name and settings bytes
                    // stay until the slot is reused.
                    if (AskYesNoDriverAlert(text)) cur[0] = 0;
                }
                break;
            default: break;
        }
    }
    // Runs after a cancelled command as well, since the popup still has the command selected and
    // refilling selects the current preset again.
    FillPresetsPopup(t, panel);
}

void StoreSelectedPresetName(const PresetTableView& t, const IPanelControlData* panel) {
    PStr255 name;
    SelectedText(t, panel, name);
    // Clears the whole field so that nothing of a longer earlier name remains behind a shorter
    // one. With no selection the name becomes empty.
    std::memset(t.currentName, 0, 256);
    std::memcpy(t.currentName, name, 1 + name[0]);
}
