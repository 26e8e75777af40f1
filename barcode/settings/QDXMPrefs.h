// QDXMPrefsRec: Quadrix's preferences block, kept in memory while the host
// runs and stored whole (host byte order) in "Quadrix.prf" in the "Config"
// folder of the settings base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/BarcodeDefinition.h"

inline constexpr int32_t kQDXMPrefsVersion = 10;
inline constexpr char kQDXMProductWord[] = "Quadrix";
inline constexpr char kQDXMPrefsResetMessageKey[] = "0x169b00kQDXMPrefsResetMessageKey";
inline constexpr std::size_t kQDXMPathSize = 1024;

#pragma pack(push, 1)
struct QDXMPrefsRec {
    uint8_t productWord[32];  // length byte, then "Quadrix"
    int32_t version;
    uint8_t reserved36[12];
    int16_t listSelection;           // the dialog's drop-down list
    char imageFolder[kQDXMPathSize];  // output folder for images
    uint8_t firstCheckBox;
    char requestFolder[kQDXMPathSize];
    char responseFolder[kQDXMPathSize];
    uint8_t reserved3123;
    int32_t firstNumber;
    int32_t secondNumber;
    uint8_t secondCheckBox;
    uint8_t thirdCheckBox;
    uint8_t exportRangeCheckBox;
    uint8_t reserved3135;
    BarcodeDefinition lastDefinition;  // the last confirmed definition
    int32_t windowLeft;                // -1: centre the dialog
    int32_t windowTop;
    int32_t panelRight;   // 16.16 points
    int32_t panelBottom;  // 16.16 points
};
#pragma pack(pop)

static_assert(sizeof(QDXMPrefsRec) == 13480);
static_assert(offsetof(QDXMPrefsRec, version) == 32);
static_assert(offsetof(QDXMPrefsRec, listSelection) == 48);
static_assert(offsetof(QDXMPrefsRec, imageFolder) == 50);
static_assert(offsetof(QDXMPrefsRec, firstCheckBox) == 1074);
static_assert(offsetof(QDXMPrefsRec, requestFolder) == 1075);
static_assert(offsetof(QDXMPrefsRec, responseFolder) == 2099);
static_assert(offsetof(QDXMPrefsRec, firstNumber) == 3124);
static_assert(offsetof(QDXMPrefsRec, secondNumber) == 3128);
static_assert(offsetof(QDXMPrefsRec, secondCheckBox) == 3132);
static_assert(offsetof(QDXMPrefsRec, exportRangeCheckBox) == 3134);
static_assert(offsetof(QDXMPrefsRec, lastDefinition) == 3136);
static_assert(offsetof(QDXMPrefsRec, windowLeft) == 13464);
static_assert(offsetof(QDXMPrefsRec, panelBottom) == 13476);

// The plug-in's block, from start-up until the host quits.
QDXMPrefsRec& QuadrixPrefs();

void SetDefaultQuadrixPrefs(QDXMPrefsRec& prefs);

// What stored bytes are worth: a whole block of this product and version,
// too few bytes (as a missing file), or a block of another product or
// version.
enum class QuadrixPrefsCheck { kAccepted, kTooShort, kWrongProduct };
// Copies the bytes into `prefs` only when accepted. Every path text of an
// accepted block is forced NUL-terminated, so no reader runs off its buffer.
QuadrixPrefsCheck ReadQuadrixPrefsBytes(const uint8_t* bytes, std::size_t size, QDXMPrefsRec& prefs);

// settings base / "Brenmoor" / "Config" / "Quadrix.prf"; the folders are
// created when missing.
std::string QuadrixPrefsPath();

// Fills the block from the file; a missing or short file gives the
// defaults silently, a file of another product or version the defaults
// after the warning "0x169b00kQDXMPrefsResetMessageKey". Defaults are
// written back at once. Always 0.
int32_t ReadQuadrixPrefs();
// Writes the whole block; 0, or the errno of the step that failed (the
// block in memory stays as it is either way).
int32_t WriteQuadrixPrefs();
