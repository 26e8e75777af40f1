// TabulonPrefsRec: Tabulon's settings, one 3,236-byte block held in memory
// while the host runs and stored byte for byte (little-endian numbers) in
// "Tabulon.prf" in the "Config" folder of the settings base.
//
// Texts are either length-prefixed (PStr255) or NUL-terminated in the
// platform encoding; a NUL-terminated text holds at most 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kTabulonPrefsVersion = 11;
inline constexpr char kTabulonProductWord[] = "Tabulon";
inline constexpr char kTabulonPrefsFileName[] = "Tabulon.prf";
inline constexpr char kTabulonPrefsResetKey[] = "0x13c700kTabulonMsgStr1Key";
inline constexpr char kTabulonPrefsNotWrittenKey[] = "0x13c700kTabulonPrefsNotWrittenKey";
inline constexpr std::size_t kTabulonTextSize = 256;

#pragma pack(push, 1)
struct TabulonPrefsRec {
    uint8_t productWord[32];  // length byte, then "Tabulon"
    int32_t version;
    uint8_t reserved36;
    uint8_t pad37[11];
    uint8_t utilityInput[256];  // PStr255
    int16_t utilityChoice;
    uint8_t reserved306;
    uint8_t pad307;
    int32_t taggerColumnWidths[5];
    int32_t taggedItemsColumnWidths[5];
    uint8_t taggerOption;
    uint8_t pad349[3];
    char groupHeadingPrefix[kTabulonTextSize];
    char mfgPrefix[kTabulonTextSize];
    char level1Prefix[kTabulonTextSize];
    char level2Prefix[kTabulonTextSize];
    char level3Prefix[kTabulonTextSize];
    char level4Prefix[kTabulonTextSize];
    char pageNumberPrefix[kTabulonTextSize];
    char pageNumberSeparator[kTabulonTextSize];
    char pageRangeSeparator[kTabulonTextSize];
    uint8_t convertToTaggedText;
    uint8_t pad2657[3];
    int32_t naturalSort;
    int32_t pageLabelMode;
    int32_t pageSortMode;
    int32_t proofOutputType;
    int16_t proofTaggedText;
    uint8_t pad2678[2];
    int32_t outputType;
    int16_t reserved2684;
    uint8_t pad2686[2];
    int32_t layerScope;  // 0 all items, 1 only the auxiliary layer, 2 all but it
    uint8_t letterHeadings;
    uint8_t caseSensitive;
    uint8_t noDocumentWindows;
    uint8_t pageRanges;
    uint8_t caseSensitivePages;
    uint8_t pad2697[3];
    int32_t lastPrefsPanel;
    char renumberPrefix[kTabulonTextSize];
    int32_t renumberStartNumber;
    int32_t renumberStyle;
    int16_t renumberDeleteSections;
    uint8_t pad2970[2];
    int32_t renumberStartPage;
    int32_t renumberStartPageAll;
    char auxLayerName[kTabulonTextSize];
};
#pragma pack(pop)

static_assert(sizeof(TabulonPrefsRec) == 3236);
static_assert(offsetof(TabulonPrefsRec, version) == 32);
static_assert(offsetof(TabulonPrefsRec, utilityInput) == 48);
static_assert(offsetof(TabulonPrefsRec, utilityChoice) == 304);
static_assert(offsetof(TabulonPrefsRec, taggerColumnWidths) == 308);
static_assert(offsetof(TabulonPrefsRec, taggedItemsColumnWidths) == 328);
static_assert(offsetof(TabulonPrefsRec, taggerOption) == 348);
static_assert(offsetof(TabulonPrefsRec, groupHeadingPrefix) == 352);
static_assert(offsetof(TabulonPrefsRec, pageRangeSeparator) == 2400);
static_assert(offsetof(TabulonPrefsRec, convertToTaggedText) == 2656);
static_assert(offsetof(TabulonPrefsRec, naturalSort) == 2660);
static_assert(offsetof(TabulonPrefsRec, proofTaggedText) == 2676);
static_assert(offsetof(TabulonPrefsRec, outputType) == 2680);
static_assert(offsetof(TabulonPrefsRec, layerScope) == 2688);
static_assert(offsetof(TabulonPrefsRec, letterHeadings) == 2692);
static_assert(offsetof(TabulonPrefsRec, caseSensitivePages) == 2696);
static_assert(offsetof(TabulonPrefsRec, lastPrefsPanel) == 2700);
static_assert(offsetof(TabulonPrefsRec, renumberPrefix) == 2704);
static_assert(offsetof(TabulonPrefsRec, renumberStartNumber) == 2960);
static_assert(offsetof(TabulonPrefsRec, renumberDeleteSections) == 2968);
static_assert(offsetof(TabulonPrefsRec, renumberStartPage) == 2972);
static_assert(offsetof(TabulonPrefsRec, auxLayerName) == 2980);

// The block while the plug-in is loaded.
TabulonPrefsRec& TabulonPrefs();

// Fills `prefs` with the defaults (the prefix texts translated now).
void SetDefaultTabulonPrefs(TabulonPrefsRec& prefs);
void SetDefaultTabulonPrefs();

// Outcome of checking stored bytes.
enum class TabulonPrefsCheck { kAccepted, kEmpty, kRejected };
// Copies `bytes` into `prefs` only when they are a whole block with the
// product word and this version; `prefs` is untouched otherwise. Every
// NUL-terminated text of an accepted block is terminated within its field.
TabulonPrefsCheck ReadTabulonPrefsBytes(const uint8_t* bytes, std::size_t size, TabulonPrefsRec& prefs);

// settings base / "Brenmoor" / "Config" / "Tabulon.prf" (folders created).
std::string TabulonPrefsPath();

// Start-up: the stored block, or the defaults written back (warning
// "0x13c700kTabulonMsgStr1Key" when a file gave bytes that are not a block
// of this version). Answers the result of any write.
int32_t ReadTabulonPrefs();
// Writes the whole block, replacing the file; 0 or the errno of the step
// that failed (the file is then unchanged and the failure logged).
int32_t WriteTabulonPrefs();

// Stores `text` into a NUL-terminated field, cut to 255 bytes.
void SetTabulonPrefsText(char (&field)[kTabulonTextSize], const std::string& text);
