// ModuleCallBlock: the 24-byte head of every bus message.
//
// The sender owns the block and its records (usually on its stack) for the
// one call; a receiver never keeps them. The sender presets `result` (-1018,
// -1 or -2, by receiver); a receiver that handles the selector overwrites it.
// Senders read `result` back as a signed 16-bit value.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ModuleCallBlock {
    int32_t result;
    int32_t selector;
    void* record;  // a ModuleReplyRecord or a selector-specific request record, or null
    void* args;    // a ModuleArgsRecord, or null
};
#pragma pack(pop)

static_assert(sizeof(ModuleCallBlock) == 24);
static_assert(offsetof(ModuleCallBlock, result) == 0);
static_assert(offsetof(ModuleCallBlock, selector) == 4);
static_assert(offsetof(ModuleCallBlock, record) == 8);
static_assert(offsetof(ModuleCallBlock, args) == 16);

// Result presets chosen by the sender.
inline constexpr int32_t kModulePresetNotHandled = -1018;  // most calls
inline constexpr int32_t kModulePresetNoAnswer = -1;       // bar codes, 1100, 402, the driver router
inline constexpr int32_t kModulePresetVersionProbe = -2;   // the drivers' 401
