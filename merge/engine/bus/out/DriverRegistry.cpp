/*
 * Searches the output drivers kept in the preferences block. Each lookup goes through Slots, a
 * reference to the live array, so a write through DriverRegistry's pointer is seen by the next
 * search. Searches run from slot 0 up and stop at the first match.
 */
#include "engine/bus/out/DriverRegistry.h"

#include "core/prefs/VNCVAppPrefsRec.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

namespace {
VNCVDriverSlot (&Slots())[kDriverSlotCount] { return AppPrefs().driverRegistry; }
}  // namespace

VNCVDriverSlot* DriverRegistry() { return Slots(); }

int32_t FindDriverCodeByName(const PStr255 name) {
    if (!name) return 0;
    for (const VNCVDriverSlot& slot : Slots()) {
        // A stored slot is read within its 64 bytes, whatever its length byte says.
        PStr255 stored{};
        CopySpanToPStr(stored, slot.driverName[0] < 63 ? slot.driverName[0] : 63, slot.driverName + 1, 256);
        if (ComparePStr(stored, name) == 0) return slot.driverType;
    }
    return 0;
}

// Compares the type, not the module code; asking for 0 tells whether a free slot is left.
bool FindDriverSlotByCode(int32_t driverType) {
    for (const VNCVDriverSlot& slot : Slots()) {
        if (slot.driverType == driverType) return true;
    }
    return false;
}

ModuleCode FindRegisteredDriverCode(int32_t driverType) {
    for (const VNCVDriverSlot& slot : Slots()) {
        if (slot.driverType == driverType && slot.driverCode != 0) return slot.driverCode;
    }
    return 0;
}
