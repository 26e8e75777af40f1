// ModuleParamRecord: the first record of every call to the SQL ("ZVQj",
// 152 bytes) and HTTP ("ZVQL", 160 bytes) data-source modules.
//
// Layout: int16 version (1) at 0, int16 status at 2 (written by the module,
// 0 = success), zero at 4..7, then 8-byte argument slots from byte 8:
// pointers whole, 32-bit numbers in the low four bytes (the rest zero). The
// sender zero-fills the record. The module set-up call (812/862) carries no
// version word. Texts are passed as a pointer and a 32-bit byte length and
// need not end in NUL; a module reads a text only within its length.
//
// Texts a module hands back (values, statement entries, account texts,
// report texts) are allocated through the session memory service; the
// caller frees them with DisposePtr.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSqlParamRecordSize = 152;
inline constexpr std::size_t kHttpParamRecordSize = 160;
inline constexpr int16_t kModuleParamRecordVersion = 1;
inline constexpr std::size_t kParamRecordStatusOffset = 2;

// Byte offset of argument slot k (k = 1, 2, ...).
constexpr std::size_t ParamSlotOffset(int k) noexcept { return 8 + 8 * static_cast<std::size_t>(k - 1); }
// The number of slots a record of `recordSize` bytes holds.
constexpr int ParamSlotCount(std::size_t recordSize) noexcept {
    return recordSize < 8 ? 0 : static_cast<int>((recordSize - 8) / 8);
}

// One replaceable parameter of a value query (at most 16 per query).
#pragma pack(push, 1)
struct ModuleParamEntry {
    const char* name;  // e.g. "<SEARCH_KEY>"
    int32_t nameLength;
    uint8_t reserved1[4];
    const char* value;
    int32_t valueLength;
    uint8_t reserved2[20];
};
#pragma pack(pop)

static_assert(sizeof(ModuleParamEntry) == 48);
static_assert(offsetof(ModuleParamEntry, nameLength) == 8);
static_assert(offsetof(ModuleParamEntry, value) == 16);
static_assert(offsetof(ModuleParamEntry, valueLength) == 24);

inline constexpr int32_t kMaxModuleParams = 16;

// The six pointers that follow the last argument of a "report" operation;
// the module fills what they point to when it has something to report.
inline constexpr int kReportSlotCount = 6;
