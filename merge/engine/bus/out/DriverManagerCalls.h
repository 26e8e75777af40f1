// The merge plug-in's calls to the outside copy-fit module ("ZVQK", the
// driver manager), sent through the driver router with the 360-byte record.
//
// "Status or -1": the int16 status at byte 0 of the record when the module
// took the call, -1 when it is absent or did not answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "UIDRef.h"
#include "strings/PStr255.h"

#pragma pack(push, 1)
struct DriverManagerRecord {
    int16_t status;
    uint8_t free1[2];
    int16_t number;
    uint8_t free2[26];
    uint8_t text[256];  // PStr255
    uint8_t free3[56];
    UIDRef item;
};
#pragma pack(pop)

static_assert(sizeof(DriverManagerRecord) == 360);
static_assert(offsetof(DriverManagerRecord, number) == 4);
static_assert(offsetof(DriverManagerRecord, text) == 32);
static_assert(offsetof(DriverManagerRecord, item) == 344);

// 900: copy-fits the text frame.
int16_t CopyFitFrame(const UIDRef* frame);
// Empties `name` first; on status 0 copies the module's entry name into it.
int16_t GetCopyFitEntryName(PStr255 name, int16_t number);
int16_t SelectCopyFitEntry(int16_t value);
// 909: whether the module copy-fits this frame; true when it answered with
// a status that is not negative.
bool IsCopyFitFrame(const UIDRef* frame);
// 910, 911: the module's palette shown or hidden; 912: whether it is shown.
int16_t ShowCopyFitPalette();
int16_t HideCopyFitPalette();
bool CopyFitPaletteShown();
// 913: readies a frame the module copy-fits, before 900 fits it; -1
// without sending unless the reference names an object of a live database.
int16_t PrepareFrameCopyFit(const UIDRef* frame);
// 914: 0 when the module is there to take the palette commands.
int16_t ProbeCopyFitModule();
