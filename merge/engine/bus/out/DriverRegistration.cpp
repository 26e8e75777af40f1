/*
 * Takes a driver's announcement as raw bytes, copies it into a local Announcement and places it in
 * one of the registry's slots. Read caps the name first; Store then either refreshes the slot that
 * already carries the same code or walks the slots upward for one it may use. The slots are part
 * of the preferences, so RegisterOutputDriver writes those once Store returns, even when no slot
 * changed.
 */
#include "engine/bus/out/DriverRegistration.h"

#include <algorithm>
#include <cstring>

#include "bus/wire/DriverRegistrationRecord.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/DriverRegistry.h"
#include "core/menus/PopupDriverItems.h"
#include "records/settings/MergeModuleMode.h"

namespace {

struct Announcement {
    int32_t type = 0;
    int32_t options = 0;
    int16_t wordA = 0, wordB = 0, wordC = 0;
    uint8_t name[64] = {0};
    ModuleCode code = 0;
};

Announcement Read(const void* bytes) {
    DriverRegistrationRecord record;
    // Copied rather than cast, so the caller's bytes need no alignment, but they must cover the
    // whole record.
    std::memcpy(&record, bytes, sizeof record);
    Announcement a;
    a.type = record.driverType;
    a.options = record.driverOptions;
    a.wordA = record.regWordA;
    a.wordB = record.regWordB;
    a.wordC = record.regWordC;
    a.code = record.driverCode;
    // Length byte and text must share 64 bytes: an announced length of 200 becomes 63, and the
    // text then ends at byte 63. Bytes after a shorter name stay zero.
    a.name[0] = std::min<uint8_t>(record.driverName[0], 63);
    std::memcpy(a.name + 1, record.driverName + 1, a.name[0]);
    return a;
}

void SetName(VNCVDriverSlot& slot, const char* name) {
    // Cleared first, so that no tail of a longer former name stays behind the new one.
    std::memset(slot.driverName, 0, sizeof slot.driverName);
    const std::size_t length = std::min<std::size_t>(std::strlen(name), 63);
    slot.driverName[0] = static_cast<uint8_t>(length);
    std::memcpy(slot.driverName + 1, name, length);
}

void CopyWords(VNCVDriverSlot& slot, const Announcement& a) {
    slot.driverOptions = a.options;
    slot.regWordA = a.wordA;
    slot.regWordB = a.wordB;
    slot.regWordC = a.wordC;
}

// Leaves driverType alone; Store sets it before each call.
void Fill(VNCVDriverSlot& slot, const Announcement& a) {
    CopyWords(slot, a);
    std::memcpy(slot.driverName, a.name, sizeof slot.driverName);
    std::memset(slot.zero, 0, sizeof slot.zero);
    slot.driverCode = a.code;
}

// An entry the registry builds itself: no module code.
void FillBuiltEntry(VNCVDriverSlot& slot, int32_t type, const char* name, const Announcement& a) {
    slot.driverType = type;
    CopyWords(slot, a);
    SetName(slot, name);
    std::memset(slot.zero, 0, sizeof slot.zero);
    slot.driverCode = 0;
}

void FillVippEntry(VNCVDriverSlot& slot, const Announcement& a) {
    FillBuiltEntry(slot, kDriverTypeVipp, "Xerox VIPP (Database Mode)", a);
}

bool HasPopupItem(int32_t type) {
    return type == kDriverTypePPML || type == kDriverTypeOwnMenu || type == kDriverTypePDF || type == kDriverTypeOPS;
}

void AskForMenuItem(int32_t type) {
    if (MergeModuleMode == 0 && HasPopupItem(type)) AddInternalPopupMenu(type);
}

// A known driver's own slot, or null.
VNCVDriverSlot* OwnSlot(ModuleCode code) {
    // Free slots and built entries share code 0, so a search for it would hit a slot of no
    // particular driver.
    if (code == 0) return nullptr;
    VNCVDriverSlot* slots = DriverRegistry();
    for (int i = 0; i < kDriverSlotCount; ++i)
        if (slots[i].driverCode == code) return &slots[i];
    return nullptr;
}

void Store(const Announcement& a) {
    if (VNCVDriverSlot* own = OwnSlot(a.code)) {
        own->driverType = a.type;
        Fill(*own, a);
        return;
    }
    VNCVDriverSlot* slots = DriverRegistry();
    for (int i = 0; i < kDriverSlotCount; ++i) {
        VNCVDriverSlot& slot = slots[i];
        if (slot.driverType != 0) {
            // Other types move on to the first free slot.
            if (a.type != kDriverTypeOPS) continue;
            slot.driverType = kDriverTypeOPS;
            Fill(slot, a);
            AskForMenuItem(a.type);
            return;
        }
        slot.driverType = a.type;
        switch (a.type) {
            case kDriverTypeVippRequest:
                if (!FindDriverSlotByCode(kDriverTypeVipp)) FillVippEntry(slot, a);
                return;
            case kDriverTypeVippDriver:
                Fill(slot, a);
                // Slots fill upward, so the one after a free slot is free too: a driver stored in
                // slot 3 puts the 1003 entry in slot 4. From slot 9 there is no next one, and only
                // the driver is stored.
                if (!FindDriverSlotByCode(kDriverTypeVipp) && i + 1 < kDriverSlotCount) FillVippEntry(slots[i + 1], a);
                return;
            case kDriverTypePrintStreamerRequest:
                // Overwrites the 3000 just put into driverType with 1009.
                FillBuiltEntry(slot, kDriverTypePrintStreamer, "Xeikon PrintStreamer", a);
                return;
            default:
                Fill(slot, a);
                AskForMenuItem(a.type);
                return;
        }
    }
}

}  // namespace

void RegisterOutputDriver(const void* record) {
    if (!record) return;
    Store(Read(record));
    WriteAppPrefs();
}
