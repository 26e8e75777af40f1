// Tabulon's menu actions: page proof, preferences, build and tag-markup
// import, registered with the application's action manager at start-up.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTabulonPageProofAction = 0x13C703;
inline constexpr uint32_t kTabulonPrefsAction = 0x13C70B;
inline constexpr uint32_t kTabulonBuildAction = 0x13C711;
inline constexpr uint32_t kTabulonImportTagsAction = 0x13C713;

void InstallTabulonActions();
