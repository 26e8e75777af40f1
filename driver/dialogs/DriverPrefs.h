// DriverPrefs: the driver's settings for all its output formats and their
// presets, one 782,472-byte block kept in memory and stored as one file in
// "Brenmoor/Config" of the settings base (little-endian, texts as PStr255).
//
// Load keeps a stored block only when its head holds the build's product
// word and version 177; anything else gives the defaults (with message 42
// when a file was there but of another product or version). Save replaces
// the file through a temporary file and a rename, so a failed save keeps
// the old file; its result is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kDriverPrefsVersion = 177;
inline constexpr int32_t kDriverPresetCount = 50;

#pragma pack(push, 1)
template <std::size_t SettingsSize>
struct DriverPresetEntry {
    uint8_t used;
    uint8_t builtIn;
    uint8_t name[258];  // PStr255
    uint8_t settings[SettingsSize];
};

template <std::size_t SettingsSize>
struct DriverPresetFamily {
    uint8_t current[SettingsSize];
    uint8_t currentName[256];
    DriverPresetEntry<SettingsSize> presets[kDriverPresetCount];
};

inline constexpr std::size_t kPPMLSettingsSize = 5708;
inline constexpr std::size_t kVPSSettingsSize = 4680;
inline constexpr std::size_t kPDFSettingsSize = 4168;

struct DriverPrefsBlock {
    uint8_t productWord[32];
    int32_t prefsVersion;
    uint8_t byte36;
    uint8_t pad37[11];
    int16_t word48;
    uint8_t byte50;
    uint8_t pad51;
    int32_t outputKind;
    int32_t pagesPerJob;
    uint8_t rollBackBatch;
    uint8_t pad61[3];
    uint8_t fatpsOption1;
    uint8_t fatpsOption2;
    uint8_t pad66[2];
    int32_t fatpsChoice;
    uint8_t pad72[4];
    uint8_t opsOutputToDisk;
    uint8_t byte77;
    uint8_t pad78[2];
    int32_t opsOptimizeMode;
    int32_t int84;
    uint8_t opsImageCache;
    uint8_t opsSuppressProgress;
    uint8_t opsFlattenerPreset[256];
    uint8_t pad346[2];
    DriverPresetFamily<kPPMLSettingsSize> ppml;
    DriverPresetFamily<kVPSSettingsSize> vps;
    DriverPresetFamily<kPDFSettingsSize> pdf;
};
#pragma pack(pop)

static_assert(sizeof(DriverPresetEntry<kPPMLSettingsSize>) == 5968);
static_assert(sizeof(DriverPresetEntry<kVPSSettingsSize>) == 4940);
static_assert(sizeof(DriverPresetEntry<kPDFSettingsSize>) == 4428);
static_assert(sizeof(DriverPrefsBlock) == 782472);
static_assert(offsetof(DriverPrefsBlock, prefsVersion) == 32);
static_assert(offsetof(DriverPrefsBlock, outputKind) == 52);
static_assert(offsetof(DriverPrefsBlock, pagesPerJob) == 56);
static_assert(offsetof(DriverPrefsBlock, fatpsChoice) == 68);
static_assert(offsetof(DriverPrefsBlock, opsOptimizeMode) == 80);
static_assert(offsetof(DriverPrefsBlock, opsFlattenerPreset) == 90);
static_assert(offsetof(DriverPrefsBlock, ppml) == 348);
static_assert(offsetof(DriverPrefsBlock, ppml.currentName) == 6056);
static_assert(offsetof(DriverPrefsBlock, ppml.presets) == 6312);
static_assert(offsetof(DriverPrefsBlock, vps) == 304712);
static_assert(offsetof(DriverPrefsBlock, vps.currentName) == 309392);
static_assert(offsetof(DriverPrefsBlock, vps.presets) == 309648);
static_assert(offsetof(DriverPrefsBlock, pdf) == 556648);
static_assert(offsetof(DriverPrefsBlock, pdf.currentName) == 560816);
static_assert(offsetof(DriverPrefsBlock, pdf.presets) == 561072);

// The driver's block while the plug-in is loaded.
DriverPrefsBlock& DriverPrefs();

// Zeroes the block and writes the header values and built-in presets.
void SetDefaultDriverPrefs(DriverPrefsBlock& block);

// Outcome of checking stored bytes.
enum class DriverPrefsCheck { kAccepted, kNoFile, kRejected };
// Copies `bytes` into `block` only when they are a whole block of this
// build's product word and version; `block` is untouched otherwise.
DriverPrefsCheck ReadDriverPrefsBytes(const uint8_t* bytes, std::size_t size, DriverPrefsBlock& block);

// settings base / "Brenmoor" / "Config" / product word + ".prf"; the
// folders are created when missing.
std::string DriverPrefsPath();

// Loads (see above), falling back to the defaults and saving them; 0 or
// the save's error.
int32_t LoadDriverPrefs(const std::string& path);
// 0, or the errno of the step that failed; the failure is also logged.
int32_t SaveDriverPrefs(const std::string& path);
