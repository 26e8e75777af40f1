/*
 * Keeps the attributes of a text as a sequence of runs, each with a length, a style and overrides.
 * Lookups go through Locate, which finds the run at an index from a cache of run starts. Edits
 * mark the strand changed, split runs at the edges of the range, change whole runs and then
 * coalesce, so that no empty runs or equal neighbours remain. Whatever changes the run lengths or
 * their number must also clear startsValid_, or Locate answers from old positions. Paragraph
 * strands can further be normalized to one run per paragraph.
 */
#include "AttributeStrand.h"

#include <algorithm>

#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextChar.h"

namespace host {
namespace {

constexpr uint16_t kAttributeStrandVersion = 1;
constexpr std::size_t kRunHead = 12;  // length, style, attribute count

}  // namespace

// Summed in 64 bits and capped, so a very long total cannot wrap to a negative length.
int32_t AttributeStrandImpl::Length() const {
    int64_t total = 0;
    for (const TextRun& run : runs_) total += run.length;
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Answers runs_.size() when no run holds `index`, which includes the index just past the end;
// `start` is then left alone. The cache is rebuilt here on demand, so even const callers may write
// to it.
std::size_t AttributeStrandImpl::Locate(int32_t index, int32_t* start) const {
    if (!startsValid_) {
        starts_.resize(runs_.size());
        int32_t at = 0;
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            starts_[i] = at;
            at += runs_[i].length;
        }
        end_ = at;
        startsValid_ = true;
    }
    if (index < 0 || index >= end_ || runs_.empty()) return runs_.size();
    // The first start beyond `index` belongs to the next run, hence the minus one. Runs of 3, 4
    // and 2 start at 0, 3 and 7; index 5 finds the 7 and steps back to run 1, which starts at 3.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
    const std::size_t i = static_cast<std::size_t>(it - starts_.begin()) - 1;
    if (start) *start = starts_[i];
    return i;
}

bool AttributeStrandImpl::GetRunAttributes(int32_t index, AttributeBossList* overrides, int32_t* runLength) const {
    if (overrides) overrides->ClearAllOverrides();
    if (runLength) *runLength = 0;
    int32_t start = 0;
    const std::size_t i = Locate(index, &start);
    if (i == runs_.size()) return false;
    // What is left of the run from `index` on, not its full length: a run of 4 starting at 3 gives
    // 2 at index 5.
    if (runLength) *runLength = start + runs_[i].length - index;
    if (overrides) MakeList(runs_[i].overrides, ::GetDataBase(this), overrides);
    return true;
}

IPMUnknown* AttributeStrandImpl::QueryAttributeAt(int32_t index, ClassID cls, PMIID iid, int32_t* runLength) const {
    if (runLength) *runLength = 0;
    int32_t start = 0;
    const std::size_t i = Locate(index, &start);
    if (i == runs_.size()) return nullptr;
    // Set even when the run lacks `cls`, so the caller learns how far that answer holds.
    if (runLength) *runLength = start + runs_[i].length - index;
    const AttrValue* value = runs_[i].overrides.Find(cls);
    return value ? MakeAttribute(*value, ::GetDataBase(this), iid) : nullptr;
}

UID AttributeStrandImpl::GetStyleAt(int32_t index, int32_t* runLength) const {
    if (runLength) *runLength = 0;
    int32_t start = 0;
    const std::size_t i = Locate(index, &start);
    if (i == runs_.size()) return kInvalidUID;
    if (runLength) *runLength = start + runs_[i].length - index;
    return runs_[i].style;
}

int32_t AttributeStrandImpl::GetRunStart(int32_t index, int32_t* runLength) const {
    if (runLength) *runLength = 0;
    int32_t start = 0;
    const std::size_t i = Locate(index, &start);
    if (i == runs_.size()) return -1;
    // Here the whole run's length is given, whichever index inside it was asked for.
    if (runLength) *runLength = runs_[i].length;
    return start;
}

// Unlike the lookups above this clamps: a negative index gives the first run, one past the end the
// last, and an empty strand a default run.
TextRun AttributeStrandImpl::RunAt(int32_t index) const {
    if (runs_.empty()) return {};
    int32_t start = 0;
    std::size_t i = Locate(std::max(index, 0), &start);
    if (i == runs_.size()) i = runs_.size() - 1;
    return runs_[i];
}

// Clamps as RunAt does, but points into runs_, so the pointer holds only until the next edit.
const TextRun* AttributeStrandImpl::RunRefAt(int32_t index) const {
    if (runs_.empty()) return nullptr;
    int32_t start = 0;
    std::size_t i = Locate(std::max(index, 0), &start);
    if (i == runs_.size()) i = runs_.size() - 1;
    return &runs_[i];
}

// The edits below call this before they first touch runs_.
void AttributeStrandImpl::MarkChanged() { PreDirty(this); }

void AttributeStrandImpl::Reset(int32_t length, UID style) {
    MarkChanged();
    runs_.assign(1, TextRun{std::max(length, 0), style, {}});
    // Drops the run again when the length is zero, which leaves no runs and no style.
    Coalesce();
}

void AttributeStrandImpl::Conform(int32_t length) {
    const int32_t have = Length();
    if (have == length) return;
    if (have < length) {
        // Growth continues the last run; an empty strand grows with a default run instead.
        Insert(have, length - have, RunAt(have - 1));
    } else {
        Delete(length, have - length);
    }
}

// Makes a run start exactly at `at`. A run of 10 starting at 5, split at 8, becomes 3 and 7. At an
// existing boundary or outside the text nothing happens. The two halves are equal neighbours, so
// callers coalesce once their edit is done.
void AttributeStrandImpl::SplitAt(int32_t at) {
    int32_t start = 0;
    const std::size_t i = Locate(at, &start);
    if (i == runs_.size() || start == at) return;
    TextRun tail = runs_[i];
    tail.length = start + runs_[i].length - at;
    runs_[i].length = at - start;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    startsValid_ = false;
}

static void CoalesceRuns(std::vector<TextRun>& runs) {
    std::vector<TextRun> merged;
    merged.reserve(runs.size());
    for (TextRun& run : runs) {
        // Empty runs are dropped before the comparison, so equal runs on either side of one still
        // merge.
        if (run.length <= 0) continue;
        if (!merged.empty() && merged.back().SameAs(run)) merged.back().length += run.length;
        else merged.push_back(std::move(run));
    }
    runs = std::move(merged);
}

void AttributeStrandImpl::Coalesce() {
    CoalesceRuns(runs_);
    startsValid_ = false;
}

void AttributeStrandImpl::Insert(int32_t at, int32_t count, const TextRun& like) {
    if (count <= 0) return;
    // Copied before runs_ changes, so `like` may be a run of this very strand.
    TextRun run = like;
    run.length = count;
    InsertRuns(at, {run});
}

void AttributeStrandImpl::InsertRuns(int32_t at, const std::vector<TextRun>& runs) {
    if (runs.empty()) return;
    MarkChanged();
    at = std::clamp(at, 0, Length());
    SplitAt(at);
    // After the split a run begins at `at`, so the new runs go right before it. Inserting 2 at 4
    // into a run of 10 gives 4, 2 and 6, which coalesce to 12 if all are alike.
    const std::size_t i = at == Length() ? runs_.size() : Locate(at, nullptr);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i), runs.begin(), runs.end());
    Coalesce();
}

void AttributeStrandImpl::Delete(int32_t at, int32_t count) {
    const int32_t length = Length();
    at = std::clamp(at, 0, length);
    count = std::clamp(count, 0, length - at);
    if (count == 0) return;
    MarkChanged();
    SplitAt(at);
    SplitAt(at + count);
    const std::size_t first = Locate(at, nullptr);
    std::size_t last = first;
    // Both ends are split, so whole runs add up to exactly `count`. Deleting 5 at 3 from runs of 5
    // and 5 splits them into 3, 2, 3 and 2, and the middle two go.
    for (int32_t covered = 0; last < runs_.size() && covered < count; ++last) covered += runs_[last].length;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    Coalesce();
}

// Calls `change` once for each run inside the range, after splitting at both ends, so text outside
// it is not affected.
void AttributeStrandImpl::Modify(int32_t start, int32_t end, const std::function<void(TextRun&)>& change) {
    const int32_t length = Length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (start == end) return;
    MarkChanged();
    SplitAt(start);
    SplitAt(end);
    int32_t at = 0;
    for (TextRun& run : runs_) {
        if (at >= start && at < end) {
            const int32_t keep = run.length;
            change(run);
            // The length is put back because `change` may assign a whole run, and the strand must
            // still cover the same text.
            run.length = keep;
        }
        at += run.length;
    }
    Coalesce();
}

std::vector<TextRun> AttributeStrandImpl::Slice(int32_t start, int32_t end) const {
    std::vector<TextRun> slice;
    int32_t at = 0;
    for (const TextRun& run : runs_) {
        // Each part is the overlap of a run with the range: runs of 5 and 5 sliced from 3 to 7
        // give 2 and 2. An empty or outside range gives no parts.
        const int32_t from = std::max(start, at);
        const int32_t to = std::min(end, at + run.length);
        if (from < to) {
            TextRun part = run;
            part.length = to - from;
            slice.push_back(std::move(part));
        }
        at += run.length;
    }
    return slice;
}

// Gives each paragraph the attributes of the run at its first character. For "ab", CR, "cd" with
// runs of 4 and 1, the second paragraph starts at 3, still in the first run, so one run of 5
// remains.
void AttributeStrandImpl::Normalize(const std::u16string& text) {
    if (!paragraph_ || runs_.empty()) return;
    std::vector<TextRun> rebuilt;
    std::size_t run = 0;
    int32_t runStart = 0;
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t start = 0; start < length;) {
        int32_t end = start;
        while (end < length && text[static_cast<std::size_t>(end)] != kTextChar_CR) ++end;
        // The CR belongs to the paragraph it ends; the cap serves a last paragraph without one.
        end = std::min(end + 1, length);
        // The run of the paragraph's first character; runs are visited in order.
        while (run + 1 < runs_.size() && start >= runStart + runs_[run].length) runStart += runs_[run++].length;
        TextRun paragraph = runs_[run];
        paragraph.length = end - start;
        rebuilt.push_back(std::move(paragraph));
        start = end;
    }
    CoalesceRuns(rebuilt);
    const bool same = rebuilt.size() == runs_.size() &&
                      std::equal(rebuilt.begin(), rebuilt.end(), runs_.begin(), [](const TextRun& a, const TextRun& b) {
                          return a.length == b.length && a.SameAs(b);
                      });
    // An unchanged result must not mark the strand changed.
    if (same) return;
    MarkChanged();
    runs_ = std::move(rebuilt);
    startsValid_ = false;
}

void AttributeStrandImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kAttributeStrandVersion)) return;
    uint32_t count = static_cast<uint32_t>(runs_.size());
    if (!XferCount(s, count, kRunHead)) return;
    if (s->IsReading()) {
        runs_.assign(count, TextRun{});
        startsValid_ = false;
    }
    for (TextRun& run : runs_) {
        s->XferInt32(run.length);
        s->XferUID(run.style);
        // An empty or negative run would break the order of the starts that Locate searches. The
        // failure set here is picked up by the check below.
        if (s->IsReading() && run.length <= 0) {
            FailStream(s);
        }
        if (s->Failed() || !run.overrides.Xfer(s)) {
            if (s->IsReading()) {
                // A failed read drops the runs read so far, while a failed write leaves the live
                // ones alone.
                runs_.clear();
                startsValid_ = false;
            }
            return;
        }
    }
}

// Passes false for the paragraph flag, which makes Normalize do nothing here, so character runs
// may begin and end inside a paragraph.
class CharAttrStrand : public AttributeStrandImpl {
public:
    explicit CharAttrStrand(IPMUnknown* boss) : AttributeStrandImpl(boss, false) {}
};

class ParaAttrStrand : public AttributeStrandImpl {
public:
    explicit ParaAttrStrand(IPMUnknown* boss) : AttributeStrandImpl(boss, true) {}
};

REGISTER_PERSISTENT_IMPLEMENTATION(CharAttrStrand, kCharAttrStrandImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(ParaAttrStrand, kParaAttrStrandImpl.Get());

}  // namespace host
