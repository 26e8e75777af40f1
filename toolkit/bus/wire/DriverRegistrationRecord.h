// DriverRegistrationRecord: the 224-byte record a driver passes in the reply
// slot of selector 305 (and 302) to announce itself to the merge plug-in.
// The driver zeroes it and fills the named fields; the merge plug-in leaves
// `status` at 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"

#pragma pack(push, 1)
struct DriverRegistrationRecord {
    int16_t status;            // 0
    uint8_t unused2[10];
    int32_t driverType;        // 12
    int32_t driverOptions;     // 16
    uint8_t unused20[2];
    int16_t regWordA;          // 22
    int16_t regWordB;          // 24
    int16_t regWordC;          // 26
    uint8_t driverName[132];   // 28: length-prefixed, up to 131 bytes
    ModuleCode driverCode;     // 160: the driver's own code
    uint8_t unused164[60];
};
#pragma pack(pop)

static_assert(sizeof(DriverRegistrationRecord) == 224);
static_assert(offsetof(DriverRegistrationRecord, driverType) == 12);
static_assert(offsetof(DriverRegistrationRecord, driverOptions) == 16);
static_assert(offsetof(DriverRegistrationRecord, regWordA) == 22);
static_assert(offsetof(DriverRegistrationRecord, regWordC) == 26);
static_assert(offsetof(DriverRegistrationRecord, driverName) == 28);
static_assert(offsetof(DriverRegistrationRecord, driverCode) == 160);
