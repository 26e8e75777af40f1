// VNCVDriverJobRec: the 224-byte job record sent with selector 306 as the
// first record, built zeroed on the sender's stack for the one call; the
// driver copies what it needs. Its layout is shared with every driver, so
// its offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "bus/ModuleCode.h"

#pragma pack(push, 1)
struct VNCVDriverJobRec {
    uint8_t zero0[96];
    UIDRef targetDocument;           // 96
    int32_t firstRecord;             // 112, from 1
    int32_t endRecord;               // 116, firstRecord + the run's record count
    int32_t copies;                  // 120
    int32_t duplicationMode;         // 124
    int32_t recordIndexBase;         // 128
    int32_t pageRangeFirstIndex;     // 132, from 0
    int32_t pageRangeLast;           // 136
    int32_t pageSetCount;            // 140
    uint8_t jobOptionA;              // 144
    uint8_t zero145[15];
    ModuleCode driverCode;           // 160, the receiver
    uint8_t automationJob;           // 164
    uint8_t alertsInAutomation;      // 165
    uint8_t jobOptionB;              // 166
    uint8_t jobOptionC;              // 167
    IDFile* statusFile;              // 168, or null
    int32_t statusPercentStep;       // 176
    uint8_t zero180[4];
    IDFile* responseFile;            // 184, or null
    int32_t responseInterval;        // 192
    uint8_t zero196[4];
    PMString* statusUrl;             // 200, or null
    int32_t statusUrlInterval;       // 208
    uint8_t zero212[12];
};
#pragma pack(pop)

static_assert(sizeof(UIDRef) == 16);
static_assert(sizeof(VNCVDriverJobRec) == 224);
static_assert(offsetof(VNCVDriverJobRec, targetDocument) == 96);
static_assert(offsetof(VNCVDriverJobRec, firstRecord) == 112);
static_assert(offsetof(VNCVDriverJobRec, endRecord) == 116);
static_assert(offsetof(VNCVDriverJobRec, pageSetCount) == 140);
static_assert(offsetof(VNCVDriverJobRec, jobOptionA) == 144);
static_assert(offsetof(VNCVDriverJobRec, driverCode) == 160);
static_assert(offsetof(VNCVDriverJobRec, automationJob) == 164);
static_assert(offsetof(VNCVDriverJobRec, jobOptionC) == 167);
static_assert(offsetof(VNCVDriverJobRec, statusFile) == 168);
static_assert(offsetof(VNCVDriverJobRec, statusPercentStep) == 176);
static_assert(offsetof(VNCVDriverJobRec, responseFile) == 184);
static_assert(offsetof(VNCVDriverJobRec, responseInterval) == 192);
static_assert(offsetof(VNCVDriverJobRec, statusUrl) == 200);
static_assert(offsetof(VNCVDriverJobRec, statusUrlInterval) == 208);

// The argument record of 306 is zero but for this int32: the records per
// page set (the link-key count).
inline constexpr std::size_t kDriverJobLinkKeyCountOffset = 124;
