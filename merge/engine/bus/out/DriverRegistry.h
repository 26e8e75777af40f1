// The output-driver registry: ten slots of the drivers that announced
// themselves over the bus, in slot order.
//
// The slots are part of the stored preferences block, so their layout is
// fixed. A slot with driver type 0 is free; the entries the registry builds
// itself (placeholder, 1003, 1009) have no module code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"
#include "strings/PStr255.h"

inline constexpr int kDriverSlotCount = 10;

#pragma pack(push, 1)
struct VNCVDriverSlot {
    int32_t driverType;
    int32_t driverOptions;
    int16_t regWordA;
    int16_t regWordB;
    int16_t regWordC;
    uint8_t driverName[64];  // length-prefixed, at most 63 characters
    uint8_t zero[2];
    ModuleCode driverCode;
};
#pragma pack(pop)

static_assert(sizeof(VNCVDriverSlot) == 84);
static_assert(offsetof(VNCVDriverSlot, driverName) == 14);
static_assert(offsetof(VNCVDriverSlot, driverCode) == 80);

// The ten slots, kept in the preferences block (driverRegistry).
VNCVDriverSlot* DriverRegistry();

// The driver type of the first slot whose name equals `name` byte for byte
// (length included), or 0. A null name matches nothing.
int32_t FindDriverCodeByName(const PStr255 name);
// True when any slot holds `driverType`.
bool FindDriverSlotByCode(int32_t driverType);
// The module code of the first slot of `driverType` that has one; 0 when
// none (a matching slot without a code does not end the search).
ModuleCode FindRegisteredDriverCode(int32_t driverType);
