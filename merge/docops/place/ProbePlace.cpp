/*
 * Keeps one scratch document and its frame in two file-level references, so that repeated probes
 * share them. ProbePlaceFile creates them on demand, places the file through PlaceGraphicFile and
 * passes back its result. Closing resets both references, and the next probe then builds a new
 * pair.
 */
#include "docops/place/ProbePlace.h"

#include "GlobalErrorCode.h"
#include "docops/place/PlaceGraphicFile.h"
#include "docops/place/PlaceLayout.h"

namespace {

UIDRef probeDocument = UIDRef::gNull;
UIDRef probeFrame = UIDRef::gNull;

}  // namespace

UIDRef GetProbeDocument() { return probeDocument; }
UIDRef GetProbeFrame() { return probeFrame; }

void CreateProbeDocument() {
    if (probeDocument.GetDataBase()) return;
    NewDocumentSettings settings;
    settings.pageWidth = 612;
    settings.pageHeight = 792;
    settings.pageCount = 1;
    settings.pagesPerSpread = 1;
    probeDocument = CreateDocumentWithoutWindow(settings, 2);
    if (!probeDocument.GetDataBase()) return;
    const UIDRef spread = GetSpreadRef(probeDocument, 0);
    const PMRect page = GetPageBoundsOnSpread(spread, 0);
    // A missing spread is caught here too, since its bounds come back empty. The document then
    // stays without a frame, and ProbePlaceFile answers -1.
    if (page.IsEmpty()) return;
    // Measured from the page's own corner, as the bounds are in spread coordinates: a page
    // starting at (0, 0) gives a frame from (0, 0) to (144, 144).
    probeFrame = CreateFrameOnSpread(spread, PMRect(page.Left(), page.Top(), page.Left() + 144, page.Top() + 144),
                                     IFrameContentKind::kGraphic);
}

void CloseProbeDocument() {
    if (probeDocument.GetDataBase()) CloseDocumentWithoutSaving(probeDocument, 0);
    probeDocument = UIDRef::gNull;
    probeFrame = UIDRef::gNull;
}

int32_t ProbePlaceFile(const IDFile& file) {
    if (file.IsEmpty() || !file.Exists()) return 2;
    if (!probeDocument.GetDataBase()) CreateProbeDocument();
    if (!probeDocument.GetDataBase() || !probeFrame.GetDataBase()) return -1;
    const UID frame = probeFrame.GetUID();
    // Fit type 0 fits the content to the frame, and PDF page 1 is requested with the host's crop.
    const int32_t result = PlaceGraphicFile(probeDocument.GetDataBase(), file, &frame, nullptr, nullptr, 0, 1, 0, 0, 0,
                                            0, 0, 1, 0, 1, 0, 0);
    // A probe changes nothing the user sees; a failed command's error stays
    // with the probe.
    ClearGlobalErrorCode();
    return result;
}
