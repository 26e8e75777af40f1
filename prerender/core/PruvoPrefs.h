// Pruvo's preferences file: "KVT Pruvo.prf" in the maker's "Config"
// folder, one 52-byte block that carries no settings (a product word and a
// version), read and written back at every start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#pragma pack(push, 1)
struct PruvoPrefsRec {
    uint8_t productWord[32];  // "Pruvo", length-prefixed
    int32_t version;          // 116
    uint8_t reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(PruvoPrefsRec) == 52);
static_assert(offsetof(PruvoPrefsRec, version) == 32);

inline constexpr int32_t kPruvoPrefsVersion = 116;

void SetDefaultPruvoPrefs(PruvoPrefsRec& block);
enum class PruvoPrefsCheck { kNoFile, kAccepted, kRejected };
// Exactly 52 bytes with the product word and version 116 are accepted.
PruvoPrefsCheck CheckPruvoPrefsBytes(const uint8_t* bytes, std::size_t size, PruvoPrefsRec& block);

// The settings base is the application's "Plug-Ins" folder when its maker
// "Config" folder exists at start-up, else the user's roaming folder.
void DecidePruvoSettingsBase();
// base / "Brenmoor" / parts..., the folders created when missing.
std::string PruvoSettingsFolder(std::initializer_list<const char*> parts);
std::string PruvoPrefsPath();

// Reads the file (a refused block shows the reset warning) and writes it
// back; answers 0 or the write's errno.
int32_t ReadAndWritePruvoPrefs();
