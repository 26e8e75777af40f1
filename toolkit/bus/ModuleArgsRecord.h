// ModuleArgsRecord: the 2,440-byte argument record of a bus message.
//
// The sender zero-fills it, then places its fields. `param[k - 1]` is the
// argument pointer ak: the address of one of the sender's own variables,
// read, written or both as the selector defines; null means the sender does
// not want that value. Bytes not named here are free for selector-specific
// use (an int16 at 20, a double at 264, ...).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kModuleArgCount = 26;

#pragma pack(push, 1)
struct ModuleArgsRecord {
    uint8_t flag[5];  // flag0..flag4
    uint8_t free1[95];
    int32_t num[4];  // num0..num3 at 100..112
    uint8_t free2[64];
    int32_t versionMajor;  // the answer to the version probe (401)
    int32_t versionMinor;
    uint8_t free3[396];
    void* param[kModuleArgCount];  // a1..a26 at 584 + 8 (k - 1)
    uint8_t free4[112];
    uint8_t text1[256];
    uint8_t text2[256];
    uint8_t free5[1024];
};
#pragma pack(pop)

static_assert(sizeof(ModuleArgsRecord) == 2440);
static_assert(offsetof(ModuleArgsRecord, num) == 100);
static_assert(offsetof(ModuleArgsRecord, versionMajor) == 180);
static_assert(offsetof(ModuleArgsRecord, versionMinor) == 184);
static_assert(offsetof(ModuleArgsRecord, param) == 584);
static_assert(offsetof(ModuleArgsRecord, text1) == 904);
static_assert(offsetof(ModuleArgsRecord, text2) == 1160);

// The byte offset of argument pointer ak (k = 1..26).
constexpr std::size_t ModuleArgOffset(int k) noexcept { return 584 + 8 * static_cast<std::size_t>(k - 1); }
