// Where the composed text set an anchored object (IAnchoredPosition): the
// box of the object's inline run in the line that holds its anchor.
#include "CPMUnknown.h"
#include "IAnchoredPosition.h"
#include "IInlineData.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "StoryEdit.h"
#include "TextFrames.h"

namespace host {
namespace {

class AnchoredPositionImpl : public CPMUnknown<IAnchoredPosition> {
public:
    using CPMUnknown::CPMUnknown;

    bool GetComposedBox(UIDRef* frame, PMRect* box) const override {
        IDataBase* db = ::GetDataBase(this);
        const UID self = ::GetUID(this);
        InterfacePtr<IInlineData> anchor(this, IID_IINLINEDATA);
        if (!anchor || !IsLiveDataBase(db)) return false;
        const int32_t index = anchor->GetAnchorIndex();
        const UID story = StoryOfTextItem(db, TextItemOf(db, anchor->GetAnchorFrameUID()));
        if (!story.IsValid()) return false;
        // Only the object the story itself holds at the anchor.
        const StoryEdit edit(UIDRef(db, story), false);
        if (!edit.IsValid() || edit.Owned().GetOwnedUID(index) != self) return false;
        // Held for as long as it is read (whatever form the cache hands out).
        const auto wax = ComposeStory(db, story, true);
        const int32_t line = wax ? wax->LineOfIndex(index) : -1;
        if (line < 0) return false;
        const ComposedLine& set = wax->Lines()[static_cast<std::size_t>(line)];
        for (const ComposedRun& run : set.runs) {
            if (!run.inlineObject || run.textStart != index) continue;
            const StoryFrameListImpl* list = FindFrameList(db, story);
            const UID spline = list ? FrameOfTextItem(db, list->GetNthFrameUID(set.frame)) : kInvalidUID;
            if (!spline.IsValid()) return false;
            // Frame coordinates start at the top-left corner of the frame's path.
            const PMRect path = layout::PathBox(db, spline);
            const PMReal left = path.Left() + run.x;
            const PMReal baseline = path.Top() + run.y;
            if (frame) *frame = UIDRef(db, spline);
            if (box) *box = PMRect(left, baseline - run.ascent, left + run.Width(), baseline + run.descent);
            return true;
        }
        return false;
    }
};

REGISTER_IMPLEMENTATION(AnchoredPositionImpl, kAnchoredPositionImpl.Get());

}  // namespace
}  // namespace host
