/*
 * Walks a document once with a callback that handles its chart-tagged frames, after checking that
 * the settings, the sort text and the earlier state allow it. Every exit answers 1, so callers
 * learn of a stop only through the stop word. The done mark in SarnetSort is shared between
 * documents and keeps later calls from walking again.
 */
#include "engine/run/SarnetSortPass.h"

#include "core/prefs/AppPrefs.h"
#include "docops/text/StoryOverset.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/run/RunServicesSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/WalkServices.h"
#include "engine/walk/sarnet/SarnetChartFrames.h"
#include "engine/walk/sarnet/SarnetSortLists.h"
#include "engine/walk/sarnet/VNCVSarnetSortFrameCallback.h"
#include "links/AttachedData.h"

int16_t SarnetSortPass(IDocument* document, const uint8_t* sortText, int16_t enable, int16_t quiet,
                       int16_t* stopWord) {
    const SarnetRunSettings& settings = SarnetSettings();
    if (!enable || settings.sarnetMode != 3 || (!settings.sarnetOptions[0] && !settings.sarnetOptions[1]))
        return 1;
    int16_t parsed = 0;
    if (ParseSarnetSortSpec(sortText, quiet, &parsed, document) != 1) return 1;
    SarnetSortNames& names = SarnetSort();
    // Tested after parsing, so the sort text is parsed even when the sort is already done.
    if (names.done || !SarnetLists().sarnetFrameOrder.empty() || !document) return 1;

    int32_t kind = 0;
    // The walk kind is 2 or 0 in a batch, by mergeOrder; otherwise it is 1 for an overset document
    // and 0 for any other.
    if (MergeState.batchFlag)
        kind = AppPrefs().mergeOrder != 0 ? 2 : 0;
    else
        kind = DocumentIsOverset(document) ? 1 : 0;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    int16_t stop = 0;
    // Both walks share one stop word, with a local one standing in when the caller passes null.
    int16_t* stopHere = stopWord ? stopWord : &stop;
    int32_t total = 0;
    // A walk without a callback only counts, giving the progress bar its total. Its kind and skip
    // settings must match the real walk below, or the total would not fit.
    if (prefs.showProgress)
        WalkDocument(document, nullptr, nullptr, 0, 0, kind, prefs.walkSkipsHiddenLayers, prefs.walkSkipsPasteboard,
                     &total, nullptr, stopHere, 0);
    VNCVSarnetSortFrameCallback callback(
        prefs.showProgress, total,
        PMString("0x1B9B00kVNCVSarnetProcessingDocumentFramesMessageStringKey"));
    callback.SetLinkDataType(static_cast<int32_t>(kAttachedChartTag));
    WalkDocument(document, &callback, nullptr, 0, 0, kind, prefs.walkSkipsHiddenLayers, prefs.walkSkipsPasteboard,
                 nullptr, nullptr, stopHere, 0);
    names.done = 1;
    return 1;
}
