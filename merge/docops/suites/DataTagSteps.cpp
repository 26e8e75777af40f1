#include "docops/suites/DataTagSteps.h"

#include <algorithm>

#include "IAttributeStrand.h"
#include "records/settings/MergeModuleMode.h"

namespace suites {
namespace {

// A tag's extent, end exclusive.
struct TagExtent {
    int32_t start = -1;
    int32_t end = -1;
    InterfacePtr<IDataTagTextAttr> attr;
};

// The runs of the story's character strand, read for the active mode's
// data-tag attribute.
class TagRuns {
public:
    explicit TagRuns(ITextModel* story)
        : story_(story),
          strand_(static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND))),
          last_(story->TotalLength() - 1) {}

    bool Valid() const { return strand_ && last_ >= 0; }
    int32_t Last() const { return last_; }

    // The data tag of the run holding `index`; `rest` gets the length from
    // `index` to the run's end.
    InterfacePtr<IDataTagTextAttr> At(int32_t index, int32_t* rest = nullptr) const {
        if (index < 0 || index > last_) return {};
        return InterfacePtr<IDataTagTextAttr>(static_cast<IDataTagTextAttr*>(
            strand_->QueryAttributeAt(index, GetModeOwnerClassID(), IID_IDATATAGTEXTATTR, rest)));
    }
    int32_t RunStart(int32_t index) const { return strand_->GetRunStart(index, nullptr); }

    // Back run by run while the run before carries the same stamp.
    int32_t FindDataTagRunStart(int32_t index, int32_t stamp) const {
        int32_t start = RunStart(index);
        while (start > 0) {
            InterfacePtr<IDataTagTextAttr> before = At(start - 1);
            if (!before || before->GetStamp() != stamp) break;
            start = RunStart(start - 1);
        }
        return start;
    }
    // Forward likewise, up to the story's last index.
    int32_t FindDataTagRunEnd(int32_t index, int32_t stamp) const {
        int32_t rest = 0;
        At(index, &rest);
        int32_t end = index + std::max(rest, 1);
        while (end <= last_) {
            InterfacePtr<IDataTagTextAttr> after = At(end, &rest);
            if (!after || after->GetStamp() != stamp || rest <= 0) break;
            end += rest;
        }
        return std::min(end, last_ + 1);
    }

    bool TagAt(int32_t index, TagExtent* tag) const {
        InterfacePtr<IDataTagTextAttr> attr = At(index);
        if (!attr) return false;
        tag->start = FindDataTagRunStart(index, attr->GetStamp());
        tag->end = FindDataTagRunEnd(index, attr->GetStamp());
        tag->attr = std::move(attr);
        return true;
    }
    // The first tag that begins in [from, to), run by run.
    bool FirstTagIn(int32_t from, int32_t to, TagExtent* tag) const {
        for (int32_t at = std::max(from, 0); at < std::min(to, last_ + 1);) {
            int32_t rest = 0;
            if (At(at, &rest)) return TagAt(at, tag);
            at += std::max(rest, 1);
        }
        return false;
    }
    // The nearest tag before `position`, back run by run.
    bool LastTagBefore(int32_t position, TagExtent* tag) const {
        for (int32_t at = position > last_ ? last_ : RunStart(position) - 1; at >= 0; at = RunStart(at) - 1)
            if (At(at)) return TagAt(at, tag);
        return false;
    }
    // The tag that touches start..start + length: the one at start, else the
    // first that begins inside the range.
    bool Touching(int32_t start, int32_t length, TagExtent* tag) const {
        return TagAt(start, tag) || FirstTagIn(start + 1, start + length, tag);
    }

    // The end (exclusive) of the story thread that holds `index`.
    int32_t ThreadEnd(int32_t index) const {
        int32_t start = 0, length = 0;
        return story_->GetStoryThreadSpan(index, &start, &length) ? start + length : last_ + 1;
    }

private:
    ITextModel* story_;
    InterfacePtr<IAttributeStrand> strand_;
    int32_t last_;
};

bool Report(const TagRuns& runs, TagExtent found, SteppedTag* tag) {
    tag->start = found.start;
    // The end mark of the thread that holds the tag's start is never part
    // of what is reported, nor selected.
    tag->length = found.end - found.start - (found.end == runs.ThreadEnd(found.start) ? 1 : 0);
    tag->attr = std::move(found.attr);
    return tag->length > 0;
}

void ClampToStory(const TagRuns& runs, int32_t* start, int32_t* length) {
    *start = std::clamp(*start, 0, runs.Last());
    *length = std::clamp(*length, 0, runs.Last() + 1 - *start);
}

}  // namespace

bool FindNextDataTag(ITextModel* story, int32_t start, int32_t length, SteppedTag* tag) {
    if (!story || !tag) return false;
    const TagRuns runs(story);
    if (!runs.Valid()) return false;
    ClampToStory(runs, &start, &length);
    TagExtent touching;
    const bool touched = runs.Touching(start, length, &touching);
    const int32_t position = touched && (touching.start != start || length > 0) ? touching.end : start;
    TagExtent found;
    if (!runs.TagAt(position, &found) && !runs.FirstTagIn(position + 1, runs.Last() + 1, &found)) return false;
    return Report(runs, std::move(found), tag);
}

bool FindPreviousDataTag(ITextModel* story, int32_t start, int32_t length, SteppedTag* tag) {
    if (!story || !tag) return false;
    const TagRuns runs(story);
    if (!runs.Valid()) return false;
    ClampToStory(runs, &start, &length);
    TagExtent touching;
    const bool onEndMark = length == 0 && start == runs.ThreadEnd(start) - 1;
    const bool touched = !onEndMark && runs.Touching(start, length, &touching);
    const int32_t position = touched && touching.start > 0 ? touching.start - 1 : start;
    TagExtent found;
    if (!runs.TagAt(position, &found) && !runs.LastTagBefore(position, &found)) return false;
    return Report(runs, std::move(found), tag);
}

}  // namespace suites
