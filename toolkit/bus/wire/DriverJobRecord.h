// DriverJobRecord: the 224-byte job record the merge plug-in sends in the
// reply slot of selector 306 to start an output job (and, zero but for
// `driverCode`, with the poll 307). It is built zeroed on the sender's stack
// for the one call; the driver copies it and keeps only the file and text
// objects it points to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "bus/ModuleCode.h"

#pragma pack(push, 1)
struct DriverJobRecord {
    uint8_t unused0[96];
    UIDRef targetDocument;        // 96: the document to output
    int32_t firstRecord;          // 112: 1-based
    int32_t endRecord;            // 116: firstRecord + the job's record count
    int32_t duplicationCount;     // 120: repeats of each record
    int32_t duplicationMode;      // 124
    int32_t recordIndexBase;      // 128: 0 or 1
    int32_t pageRangeFirstIndex;  // 132: 0-based
    int32_t recordLimit;          // 136: the end record of the current page range
    int32_t pageSetCount;         // 140: record instances of the output
    uint8_t mergeWholeJobFirst;   // 144
    uint8_t unused145[15];
    ModuleCode driverCode;        // 160: the receiver
    uint8_t automated;            // 164: started by a client over the bus
    uint8_t showAlerts;           // 165: alerts even in an automated job
    uint8_t showProgress;         // 166
    uint8_t showStepProgress;     // 167
    IDFile* statusFile;           // 168, or null
    int32_t statusPercentStep;    // 176
    uint8_t unused180[4];
    IDFile* responseFile;         // 184, or null
    int32_t responsePercentStep;  // 192
    uint8_t unused196[4];
    PMString* statusUrl;          // 200, or null
    int32_t statusUrlPercentStep;  // 208
    uint8_t unused212[4];
    void* reserved216;            // 216: null
};
#pragma pack(pop)

static_assert(sizeof(UIDRef) == 16);
static_assert(sizeof(ModuleCode) == 4);
static_assert(sizeof(DriverJobRecord) == 224);
static_assert(offsetof(DriverJobRecord, targetDocument) == 96);
static_assert(offsetof(DriverJobRecord, firstRecord) == 112);
static_assert(offsetof(DriverJobRecord, endRecord) == 116);
static_assert(offsetof(DriverJobRecord, duplicationCount) == 120);
static_assert(offsetof(DriverJobRecord, duplicationMode) == 124);
static_assert(offsetof(DriverJobRecord, recordLimit) == 136);
static_assert(offsetof(DriverJobRecord, pageSetCount) == 140);
static_assert(offsetof(DriverJobRecord, mergeWholeJobFirst) == 144);
static_assert(offsetof(DriverJobRecord, driverCode) == 160);
static_assert(offsetof(DriverJobRecord, automated) == 164);
static_assert(offsetof(DriverJobRecord, showStepProgress) == 167);
static_assert(offsetof(DriverJobRecord, statusFile) == 168);
static_assert(offsetof(DriverJobRecord, statusPercentStep) == 176);
static_assert(offsetof(DriverJobRecord, responseFile) == 184);
static_assert(offsetof(DriverJobRecord, responsePercentStep) == 192);
static_assert(offsetof(DriverJobRecord, statusUrl) == 200);
static_assert(offsetof(DriverJobRecord, statusUrlPercentStep) == 208);
static_assert(offsetof(DriverJobRecord, reserved216) == 216);

// The argument record of 306 is zero but for this int32: the records per
// page set (the link-key count).
inline constexpr std::size_t kDriverJobLinkKeyCountOffset = 124;
