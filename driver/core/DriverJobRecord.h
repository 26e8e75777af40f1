// DriverJobRecord: the 224-byte record the merge plug-in hands over with
// selector 306 to start an output job. The driver copies what it uses and
// keeps no pointer to the record itself.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DriverJobRecord {
    uint8_t unused0[96];
    void* targetDatabase;  // targetDocument: database pointer, UID, padding
    uint32_t targetUID;
    uint8_t pad108[4];
    int32_t firstRecord;
    int32_t endRecord;
    int32_t duplicationCount;
    int32_t duplicationMode;
    int32_t unused128;
    int32_t unused132;
    int32_t recordLimit;
    int32_t pageSetCount;
    uint8_t mergeWholeJobFirst;
    uint8_t pad145[15];
    uint32_t driverCode;
    uint8_t automated;
    uint8_t showAlerts;
    uint8_t showProgress;
    uint8_t showStepProgress;
    void* statusFile;
    int32_t statusPercentStep;
    uint8_t pad180[4];
    void* responseFile;
    int32_t responsePercentStep;
    uint8_t pad196[4];
    void* statusUrl;
    int32_t statusUrlPercentStep;
    uint8_t pad212[4];
    void* reserved216;
};
#pragma pack(pop)

static_assert(sizeof(DriverJobRecord) == 224);
static_assert(offsetof(DriverJobRecord, targetDatabase) == 96);
static_assert(offsetof(DriverJobRecord, firstRecord) == 112);
static_assert(offsetof(DriverJobRecord, pageSetCount) == 140);
static_assert(offsetof(DriverJobRecord, mergeWholeJobFirst) == 144);
static_assert(offsetof(DriverJobRecord, driverCode) == 160);
static_assert(offsetof(DriverJobRecord, automated) == 164);
static_assert(offsetof(DriverJobRecord, showStepProgress) == 167);
static_assert(offsetof(DriverJobRecord, statusFile) == 168);
static_assert(offsetof(DriverJobRecord, responseFile) == 184);
static_assert(offsetof(DriverJobRecord, statusUrl) == 200);
static_assert(offsetof(DriverJobRecord, reserved216) == 216);

// The registration record of selector 305.
inline constexpr std::size_t kDriverRegistrationSize = 224;
inline constexpr std::size_t kRegistrationTypeOffset = 12;
inline constexpr std::size_t kRegistrationExtraOffset = 16;
inline constexpr std::size_t kRegistrationNameOffset = 28;
inline constexpr std::size_t kRegistrationCodeOffset = 160;
