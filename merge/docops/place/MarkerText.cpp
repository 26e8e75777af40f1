// The marker's text: sized to fill its frame, and whether it wraps.
#include "AttributeBossList.h"
#include "IComposedLines.h"
#include "InterfacePtr.h"
#include "docops/items/TextReaders.h"
#include "docops/place/MarkerImages.h"
#include "docops/text/TextRanges.h"
#include "docops/items/ItemGeometry.h"
#include "fonts/SolidPointSize.h"

namespace {


bool IsBreak(char16_t c) { return c == 13 || c == 10; }

// Applies one size to the whole story, up to TotalLength. 0 means applied, matching
// ApplyTextAttributes, and a size that cannot be added to the list gives 1.
int32_t ApplySize(ITextModel* model, double size) {
    AttributeBossList list;
    if (!AddSolidPointSize(&list, size)) return 1;
    return ApplyTextAttributes(model, 0, model->TotalLength(), list);
}

}  // namespace

int16_t TextWraps(ITextModel* model) {
    if (!model) return 0;
    const int32_t length = model->TotalLength();
    if (length < 2) return 0;
    InterfacePtr<IComposedLines> lines(model, IID_ICOMPOSEDLINES);
    if (!lines) return 0;
    for (int32_t i = 0; i < lines->GetLineCount(); ++i) {
        IComposedLines::LineInfo line;
        if (!lines->GetLine(i, &line) || line.textLength < 1) continue;
        if (IsBreak(model->GetChar(line.textStart + line.textLength - 1))) continue;
        // The first non-empty line that does not end in a break decides. It wraps if a break
        // follows later: for "AB CD" and a return, a first line "AB " leaves the return at index
        // 5, so the answer is 1. With no break after it the answer is 0.
        for (int32_t at = line.textStart + line.textLength; at < length; ++at)
            if (IsBreak(model->GetChar(at))) return 1;
        return 0;
    }
    return 0;
}

double FitMarkerText(ITextModel* model, bool shrink) {
    if (!model) return 0;
    double size = 1, applied = 0;
    for (;;) {
        if (ApplySize(model, size) != 0) break;
        applied = size;
        int16_t overset = 0;
        if (RecomposeStory(model, 1, &overset) != 0) break;
        if (!overset) {
            // Grows in whole points. If 14 fits and 15 is overset, the size goes back to 14; if
            // nothing is overset, 36 is applied and 37 ends the loop.
            size += 1;
            if (size > kMarkerLargestSize + kGeometryTolerance) break;
            continue;
        }
        // Text overset at size 1 already stays at 1, as there is no smaller step.
        if (size > 1 + kGeometryTolerance) {
            size -= 1;
            if (ApplySize(model, size) == 0) applied = size;
            RecomposeStory(model, 1, &overset);
        }
        break;
    }
    if (shrink && applied > 0 && TextWraps(model) == 1) {
        size = applied;
        while (size > kMarkerSmallestShrink + kGeometryTolerance) {
            size -= 1;
            if (ApplySize(model, size) != 0) break;
            applied = size;
            if (TextWraps(model) == 0) break;
        }
    }
    return applied;
}
