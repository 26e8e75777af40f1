// The story's composed lines as the system measures them (IComposedLines):
// the kept composition, in the inner coordinates of each line's frame.
#include <algorithm>
#include <memory>

#include "CPMUnknown.h"
#include "IComposedLines.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"
#include "TextFrames.h"

namespace host {
namespace {

// Answers questions about a story's set text from the composition that ComposeStory returns. The
// object keeps no lines of its own: line and run queries fetch the composition through Wax, then
// pick a line and a run by checked index. A line index taken from one call therefore fits a later
// call only while the composition stays the same. Lines are reported in their frame's inner
// coordinates, runs and glyph boxes relative to the start of their line's baseline. Without a
// composition, line queries answer zero, -1 or false.
class ComposedLinesImpl : public CPMUnknown<IComposedLines> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetLineCount() const override {
        const auto wax = Wax();
        return wax ? static_cast<int32_t>(wax->Lines().size()) : 0;
    }
    int32_t FindLine(int32_t index) const override {
        const auto wax = Wax();
        // The missing case is -1 because 0 is a valid line.
        return wax ? wax->LineOfIndex(index) : -1;
    }
    bool GetLine(int32_t line, LineInfo* info) const override {
        std::shared_ptr<const Composition> wax;
        const ComposedLine* l = Line(line, wax);
        // A null `info` turns the call into a test of whether the line exists.
        if (!l || !info) return l != nullptr;
        const PMPoint offset = FrameOffset(l->frame);
        info->textStart = l->textStart;
        info->textLength = l->textLength;
        // With a path box starting at (100, 50), a line at (12, 20) in the frame is reported at
        // (112, 70).
        info->x = l->x + offset.X();
        info->y = l->y + offset.Y();
        info->width = l->width;
        info->ascent = l->ascent;
        info->descent = l->descent;
        info->leading = l->leading;
        info->frame = l->frame;
        info->column = l->column;
        info->lastCharacter = l->lastCharacter;
        info->runCount = static_cast<int32_t>(l->runs.size());
        return true;
    }
    bool GetRun(int32_t line, int32_t run, RunInfo* info) const override {
        std::shared_ptr<const Composition> wax;
        const ComposedLine* l = Line(line, wax);
        const ComposedRun* r = l ? Run(*l, run) : nullptr;
        if (!r || !info) return r != nullptr;
        info->textStart = r->textStart;
        info->textLength = r->textLength;
        info->x = r->x - l->x;
        // Run y is the baseline less the shift, so text raised by 4 points gives -4 here.
        info->y = r->y - l->y;
        info->pointSize = r->pointSize;
        info->inlineObject = r->inlineObject;
        return true;
    }
    int32_t GetGlyphBoxes(int32_t line, int32_t run, int32_t start, int32_t length,
                          std::vector<PMRect>* boxes) const override {
        std::shared_ptr<const Composition> wax;
        const ComposedLine* l = Line(line, wax);
        const ComposedRun* r = l ? Run(*l, run) : nullptr;
        if (!r) return 0;
        const std::vector<PMRect> found = Composition::GlyphBoxes(*r, start, length);
        // Boxes are appended after what the caller's vector holds; with null the call only counts
        // them.
        if (boxes) {
            for (const PMRect& box : found) {
                boxes->emplace_back(box.Left() - l->x, box.Top() - l->y, box.Right() - l->x, box.Bottom() - l->y);
            }
        }
        return static_cast<int32_t>(found.size());
    }
    bool FindLineRange(int32_t index, int32_t* start, int32_t* length) const override {
        const auto wax = Wax();
        return wax && wax->LineRangeOfIndex(index, start, length);
    }
    int32_t GetTextRangeBounds(int32_t start, int32_t end, PMRect* bounds) const override {
        return TextRangeBounds(::GetDataBase(this), ::GetUID(this), start, end, bounds, false);
    }
    bool TextWraps(int32_t start, int32_t end) const override {
        const auto wax = Wax();
        return wax && wax->TextWraps(start, end);
    }
    int32_t GetLastCharactersOfLines(int32_t frame, std::vector<char16_t>* characters) const override {
        const auto wax = Wax();
        if (!wax) return 0;
        const std::vector<char16_t> found = wax->LastCharactersOfLines(frame);
        // Appends too, so a caller can gather several frames in one vector.
        if (characters) characters->insert(characters->end(), found.begin(), found.end());
        return static_cast<int32_t>(found.size());
    }

private:
    std::shared_ptr<const Composition> Wax() const { return ComposeStory(::GetDataBase(this), ::GetUID(this), false); }
    // The line of the composition `wax` then holds.
    const ComposedLine* Line(int32_t line, std::shared_ptr<const Composition>& wax) const {
        wax = Wax();
        // The sign is tested before the cast, since a negative index would become a huge unsigned
        // one.
        if (!wax || line < 0 || line >= static_cast<int32_t>(wax->Lines().size())) return nullptr;
        return &wax->Lines()[static_cast<std::size_t>(line)];
    }
    static const ComposedRun* Run(const ComposedLine& line, int32_t run) {
        if (run < 0 || run >= static_cast<int32_t>(line.runs.size())) return nullptr;
        return &line.runs[static_cast<std::size_t>(run)];
    }
    // Frame coordinates to the inner coordinates of the n-th frame's spline.
    PMPoint FrameOffset(int32_t frame) const {
        IDataBase* db = ::GetDataBase(this);
        const StoryFrameListImpl* list = FindFrameList(db, ::GetUID(this));
        const UID item = list ? list->GetNthFrameUID(frame) : kInvalidUID;
        // Without a frame list or a valid n-th frame the offset is zero, and the line keeps its
        // frame coordinates.
        if (!item.IsValid()) return PMPoint(0, 0);
        const PMRect box = layout::PathBox(db, FrameOfTextItem(db, item));
        return PMPoint(box.Left(), box.Top());
    }
};

REGISTER_IMPLEMENTATION(ComposedLinesImpl, kComposedLinesImpl.Get());

}  // namespace
}  // namespace host
