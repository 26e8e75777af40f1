/*
 * Translates one PPMLExportChoice into the host's EPS or PDF export preferences and puts the
 * earlier values back afterwards. Because applying overwrites those preferences, callers need the
 * order SaveExportPrefs, ApplyExportPrefs, RestoreExportPrefs. The saved values sit in one
 * process-wide slot, so a second save before a restore replaces the first.
 */
#include "PPMLExportPrefs.h"

#include <optional>

#include "FlattenerPresetList.h"
#include "PMString.h"

namespace {

// An empty member means nothing was saved, and restoring skips it.
struct SavedExportPrefs {
    std::optional<EPSExportPrefValues> eps;
    std::optional<PDFExportPrefValues> pdf;
};

SavedExportPrefs& SavedPPMLExportPrefs() {
    static SavedExportPrefs saved;
    return saved;
}

// The four bleeds (left inside, right outside); true when all are 0.
template <typename Values>
bool SetBleeds(Values& v, const PPMLExportChoice& choice) {
    v.bleedTop = choice.bleedTop;
    v.bleedBottom = choice.bleedBottom;
    v.bleedInside = choice.bleedLeft;
    v.bleedOutside = choice.bleedRight;
    // A single non-zero bleed is enough to switch the caller's bleed mode on.
    return choice.bleedTop == 0 && choice.bleedLeft == 0 && choice.bleedBottom == 0 && choice.bleedRight == 0;
}

}  // namespace

int32_t FindPresetUID(const std::string& name) {
    const int32_t uid = FindFlattenerPresetUID(PMString::FromUTF8(name, nullptr, PMString::kNoTranslate));
    return uid > 0 ? uid : 0;
}

EPSExportPrefValues MakeEPSExportPrefs(const std::vector<int32_t>& pages, const PPMLExportChoice& choice) {
    EPSExportPrefValues v;
    v.first = 4;
    v.second = 16;
    v.pageMode = choice.modeFlag ? 27 : 29;
    const bool noBleed = SetBleeds(v, choice);
    v.bleedMode = noBleed ? kEPSNoBleed : kEPSBleeds;
    v.ninth = 45;
    v.omitEPS = choice.omitEPS ? kEPSOmitEPS : kEPSKeepEPS;
    v.omitTIFF = choice.omitTIFF ? kEPSOmitTIFF : kEPSKeepTIFF;
    v.imageCode = choice.omitEPS || choice.omitTIFF ? 25 : 26;
    v.fontCode = choice.setting1 == 1 ? 20 : 19;
    // 1 gives 14, 2 gives 12, and every other value falls to 13.
    v.flattenCode = choice.setting2 == 1 ? 14 : choice.setting2 == 2 ? 12 : 13;
    v.flattenerPreset = FindPresetUID(choice.presetName);
    std::string range;
    // Page indexes count from 0 and the range text from 1: pages 0, 2 and 3 give "+1+3+4".
    for (const int32_t page : pages) range += "+" + std::to_string(page + 1);
    v.pageRange = PMString::FromUTF8(range, nullptr, PMString::kNoTranslate);
    return v;
}

// Takes no page list, and leaves setting1, setting2 and the preset name of the choice unused.
PDFExportPrefValues MakePDFExportPrefs(const PPMLExportChoice& choice) {
    PDFExportPrefValues v;
    v.rangeMode = choice.modeFlag ? 1 : 2;
    const bool noBleed = SetBleeds(v, choice);
    v.bleedMode = noBleed ? 2 : 1;
    v.value = 2;
    v.omitEPS = choice.omitEPS ? 1 : 2;
    v.omitTIFF = choice.omitTIFF ? 1 : 2;
    v.imageMode = choice.omitEPS || choice.omitTIFF ? 1 : 2;
    return v;
}

int32_t ApplyExportPrefs(const std::vector<int32_t>& pages, const PPMLExportChoice& choice) {
    return choice.asPDF ? ProcessPDFExportPrefsCmd(MakePDFExportPrefs(choice))
                        : ProcessEPSExportPrefsCmd(MakeEPSExportPrefs(pages, choice));
}

void SaveExportPrefs() {
    SavedPPMLExportPrefs().eps = GetEPSExportPrefs();
    SavedPPMLExportPrefs().pdf = GetPDFExportPrefs();
}

int32_t RestoreExportPrefs() {
    SavedExportPrefs& saved = SavedPPMLExportPrefs();
    int32_t status = 0;
    // Both kinds are tried even if the first fails, as both were saved whichever one was applied.
    if (saved.eps && ProcessEPSExportPrefsCmd(*saved.eps) != kSuccess) status = kFailure;
    if (saved.pdf && ProcessPDFExportPrefsCmd(*saved.pdf) != kSuccess) status = kFailure;
    // Emptied even after a failure, so a second restore changes nothing and returns 0.
    saved = SavedExportPrefs{};
    return status;
}
