/*
 * Runs the chart-tag walk for one chart name and answers how many items the callback collected;
 * counting is that same walk with tag removal off and no output list. The run settings and the
 * dialog hook live in function-local statics handed out by reference, so a caller reads and
 * replaces them through the same function. The page names of a document are joined here into one
 * length-prefixed string.
 */
#include "engine/walk/sarnet/SarnetChartFrames.h"

#include <cstring>

#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/sarnet/VNCVSarnetChartTagFrameCallback.h"
#include "strings/PMStringConversions.h"

int32_t CollectSarnetChartFrames(IDocument* document, const PMString& chartName, int32_t firstPage,
                                 int32_t lastPage, int32_t removeTags, UIDList* items) {
    if (!document) return 0;
    VNCVSarnetChartTagFrameCallback callback(chartName, removeTags, 0, items, PMString());
    int16_t stop = 0;
    WalkDocument(document, &callback, nullptr, firstPage, lastPage, 0, 0, 0, nullptr, nullptr, &stop, 0);
    return callback.CollectedCount();
}

int32_t SortSarnetChartFrames(IDocument* document, const PMString& chartName, int32_t firstPage, int32_t lastPage,
                              int32_t /*flag*/) {
    return CollectSarnetChartFrames(document, chartName, firstPage, lastPage, 0, nullptr);
}

SarnetRunSettings& SarnetSettings() {
    static SarnetRunSettings settings;
    return settings;
}

SarnetSetupProc& SarnetSetupDialogs() {
    static SarnetSetupProc proc = nullptr;
    return proc;
}

void GetDocumentPageNames(IDocument* document, PStr255 names) {
    // Emptied first, so a missing document or page list leaves an empty string.
    names[0] = 0;
    if (!document) return;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return;
    PMString joined;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        // The comma goes before each name but the first: pages 1, 2 and 3 give "1,2,3".
        if (i > 0) joined.Append(PMString(",", PMString::kNoTranslate));
        joined.Append(pages->GetPageName(pages->GetNthPageUID(i)));
    }
    CopyPMStringToPStr(joined, names, 255);
}
