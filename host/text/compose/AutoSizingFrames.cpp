// Auto-sizing text frames: composed without a bottom, then given the height
// their text took.
#include "AutoSizingFrames.h"

#include <algorithm>
#include <vector>

#include "Composition.h"
#include "GeometryImpls.h"
#include "LayoutModel.h"
#include "StoryComposition.h"
#include "TextFrameOptions.h"
#include "TextFrames.h"
#include "TextStory.h"

namespace host {

// Gives an auto-sizing frame so much height that its text can run on; other frames pass through
// unchanged.
TextFrameGeometry ComposingGeometry(TextFrameGeometry frame) {
    if (frame.autoSizing != ITextFrameOptions::kAutoSizeHeight) return frame;
    frame.height = frame.insetTop + frame.insetBottom + ITextFrameOptions::kMaxLength;
    // Any other justification would move the lines by the spare height, and their positions
    // couldn't be used to measure the text.
    frame.verticalJustification = ITextFrameOptions::kTop;
    return frame;
}

void FitAutoSizingFrames(IDataBase* db, UID story) {
    const StoryFrameListImpl* list = IsLiveStory(db, story) ? FindFrameList(db, story) : nullptr;
    if (!list) return;
    const std::vector<UID> items = list->Live();
    // Most stories have no such frame: nothing is composed for them here.
    std::vector<std::size_t> sizing;
    // Positions in the list are kept rather than UIDs, because the composed frames are looked up
    // by the same position.
    for (std::size_t f = 0; f < items.size(); ++f) {
        const TextFrameOptionsImpl* options = FindFrameOptions(db, items[f]);
        if (options && options->GetOptions().autoSizing == ITextFrameOptions::kAutoSizeHeight) sizing.push_back(f);
    }
    if (sizing.empty()) return;
    const std::shared_ptr<const Composition> wax = ComposeStory(db, story, false);
    if (!wax) return;
    for (std::size_t f : sizing) {
        if (f >= wax->Frames().size()) continue;
        const ComposedFrame& composed = wax->Frames()[f];
        PMReal bottom = -1;  // of the lowest line, in frame coordinates
        for (const ComposedColumn& column : composed.columns) {
            // A column without lines has no last line to read. If this holds for the whole frame,
            // `bottom` stays -1 and the frame keeps its height.
            if (column.lineCount == 0) continue;
            const ComposedLine& last = wax->Lines()[std::size_t(column.firstLine + column.lineCount - 1)];
            bottom = std::max(bottom, last.y + last.descent);
        }
        if (bottom < 0) continue;
        layout::Held<layout::ItemGeometryImpl> geometry(db, FrameOfTextItem(db, items[f]), IID_IGEOMETRY);
        if (!geometry || !geometry->PathIsRectangle()) continue;
        const PMRect box = geometry->GetPathBoundingBox();
        // The top edge and the width stay. With the top at 100, a last line at 40 with descent 3
        // and a bottom inset of 5, the new bottom is 100 + 43 + 5 = 148.
        geometry->SetPathRect(PMRect(box.Left(), box.Top(), box.Right(), box.Top() + bottom + composed.geometry.insetBottom));
    }
}

}  // namespace host
