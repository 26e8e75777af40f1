// PDFSettingsFields: the PDF dialog's fields of the driver preferences
// block, by their byte offsets in the block. Byte, int32 and string fields
// are read and written through memcpy, so no alignment is assumed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DriverPrefs.h"
#include "SetupFields.h"

namespace pdffield {
inline constexpr std::size_t kPrerender = 558992;
inline constexpr std::size_t kAdvancedOptions = 558993;
inline constexpr std::size_t kOptimizeMode = 558996;
inline constexpr std::size_t kOptimizeModeName = 559000;
inline constexpr std::size_t kPrerenderDetail = 559256;
inline constexpr std::size_t kAdvancedOption1 = 559257;  // .. option 5 at 559,261
inline constexpr std::size_t kZipOutput = 559262;
inline constexpr std::size_t kDelivery = 559264;
inline constexpr std::size_t kDeliveryName = 559268;
inline constexpr std::size_t kPrinterName = 559524;
inline constexpr std::size_t kDeliveryFolder = 559780;
inline constexpr std::size_t kDeliveryFolderSize = 1024;
inline constexpr std::size_t kVT = 560804;
inline constexpr std::size_t kVTDocumentParts = 560805;
inline constexpr std::size_t kSuppressProgress = 560806;
inline constexpr std::size_t kMoveToOutputFolder = 560807;
inline constexpr std::size_t kReuseMode = 560808;
inline constexpr std::size_t kDisplayFlag = 560812;
inline constexpr std::size_t kUsePreflightInfo = 560813;
inline constexpr std::size_t kPostProcess = 560814;
}  // namespace pdffield

static_assert(offsetof(DriverPrefsBlock, pdf) + kPDFSettingsSize == offsetof(DriverPrefsBlock, pdf.currentName));
static_assert(pdffield::kPostProcess < offsetof(DriverPrefsBlock, pdf.currentName));

inline uint8_t* PrefsBytes(DriverPrefsBlock& block) { return reinterpret_cast<uint8_t*>(&block); }
inline const uint8_t* PrefsBytes(const DriverPrefsBlock& block) { return reinterpret_cast<const uint8_t*>(&block); }

inline uint8_t GetPrefsByte(const DriverPrefsBlock& b, std::size_t at) { return PrefsBytes(b)[at]; }
inline void SetPrefsByte(DriverPrefsBlock& b, std::size_t at, uint8_t v) { PrefsBytes(b)[at] = v; }
inline int32_t GetPrefsInt(const DriverPrefsBlock& b, std::size_t at) {
    int32_t v;
    std::memcpy(&v, PrefsBytes(b) + at, sizeof v);
    return v;
}
inline void SetPrefsInt(DriverPrefsBlock& b, std::size_t at, int32_t v) { std::memcpy(PrefsBytes(b) + at, &v, sizeof v); }
// A 256-byte length-prefixed field.
inline unsigned char* PrefsPStr(DriverPrefsBlock& b, std::size_t at) { return PrefsBytes(b) + at; }
// The delivery folder as UTF-8 (up to its NUL or 1,023 bytes).
inline std::string GetPrefsFolder(const DriverPrefsBlock& b) { return GetFolderField(b, pdffield::kDeliveryFolder); }
// Replaces the whole field, NUL-padded; false, the field untouched, for a
// path too long for it (a shortened path would name another folder).
inline bool SetPrefsFolder(DriverPrefsBlock& b, const std::string& utf8) {
    return SetFolderField(b, pdffield::kDeliveryFolder, utf8);
}
