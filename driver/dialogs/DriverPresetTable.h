// DriverPresetTable: a format's presets inside the driver preferences (its
// current settings, the current preset's name and 50 slots) and the presets
// popup that shows them: user presets, a divider, the built-in presets,
// another divider, then the resource's four command items (from the end:
// delete, rename, save as, update). Built-in presets are never updated,
// renamed or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "IDs.h"

class IPanelControlData;

struct PresetTableView {
    uint8_t* current;        // the family's current settings
    std::size_t settingsSize;
    unsigned char* currentName;  // PStr255
    uint8_t* firstSlot;      // slot 0; each slot is 260 + settingsSize bytes
    WidgetID popup;
    const char* dividerKey;
    const char* promptKey;
    int32_t fallbackSlot;    // takes the current name when the popup has none
    // Writes the family's widgets into the current settings, and fills
    // them again from it.
    std::function<void()> writeWidgets;
    std::function<void()> fillWidgets;

    uint8_t* Slot(int32_t i) const { return firstSlot + std::size_t(i) * (260 + settingsSize); }
    // The used slot of that name (PStr255), -1 when none.
    int32_t FindUsed(const unsigned char* name) const;
};

inline constexpr int32_t kPresetSlots = 50;

void FillPresetsPopup(const PresetTableView& t, const IPanelControlData* panel);
void EnablePresetCommands(const PresetTableView& t, const IPanelControlData* panel);
// The popup's selection changed.
void OnPresetSelected(const PresetTableView& t, const IPanelControlData* panel);
// OK: the selected item's text becomes the current preset name.
void StoreSelectedPresetName(const PresetTableView& t, const IPanelControlData* panel);
