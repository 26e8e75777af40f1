// The host's attribute strands: the character strand (class 0x235) and the
// paragraph strand (class 0x228) of a story, each a run list that covers
// the story's text. The story's edits (StoryEdit) keep them in step with the
// text; nothing else changes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AttrValues.h"
#include "CPMUnknown.h"
#include "IAttributeStrand.h"

namespace host {

struct TextRun {
    int32_t length = 0;
    UID style;
    AttrSet overrides;
    // Same formatting (the length aside).
    bool SameAs(const TextRun& other) const { return style == other.style && overrides == other.overrides; }
};

class AttributeStrandImpl : public CPMUnknown<IAttributeStrand> {
public:
    AttributeStrandImpl(IPMUnknown* boss, bool paragraph) : CPMUnknown(boss), paragraph_(paragraph) {}

    bool GetRunAttributes(int32_t index, AttributeBossList* overrides, int32_t* runLength) const override;
    IPMUnknown* QueryAttributeAt(int32_t index, ClassID cls, PMIID iid, int32_t* runLength) const override;
    UID GetStyleAt(int32_t index, int32_t* runLength) const override;
    int32_t GetRunStart(int32_t index, int32_t* runLength) const override;
    int32_t GetRunCount() const override { return static_cast<int32_t>(runs_.size()); }

    bool IsParagraphStrand() const { return paragraph_; }
    int32_t Length() const;
    const std::vector<TextRun>& Runs() const { return runs_; }
    // The run that holds `index` (the last run past the end); a run of
    // length 0 when the strand is empty.
    TextRun RunAt(int32_t index) const;
    // The same without the copy: null when the strand is empty; valid until
    // the strand changes.
    const TextRun* RunRefAt(int32_t index) const;

    // Changes; each marks the strand changed first.
    void Reset(int32_t length, UID style);
    // Makes the strand cover exactly `length` characters: a strand read from
    // a damaged file is cut or padded with its last run's formatting.
    void Conform(int32_t length);
    void Insert(int32_t at, int32_t count, const TextRun& like);
    void InsertRuns(int32_t at, const std::vector<TextRun>& runs);
    void Delete(int32_t at, int32_t count);
    // Calls `change` on the formatting of every run inside [start, end),
    // splitting runs at both ends first.
    void Modify(int32_t start, int32_t end, const std::function<void(TextRun&)>& change);
    // The runs of [start, end), cut to the range.
    std::vector<TextRun> Slice(int32_t start, int32_t end) const;
    // Paragraph strand: gives every paragraph of `text` the formatting of
    // its first character.
    void Normalize(const std::u16string& text);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    // The index of the run that holds `index` and its start; runs_.size()
    // when outside.
    std::size_t Locate(int32_t index, int32_t* start) const;
    // Splits the run that holds `at` so that a run starts there.
    void SplitAt(int32_t at);
    void Coalesce();
    void MarkChanged();

    bool paragraph_;
    std::vector<TextRun> runs_;
    // Where each run starts, rebuilt after a change.
    mutable std::vector<int32_t> starts_;
    mutable int32_t end_ = 0;
    mutable bool startsValid_ = false;
};

}  // namespace host
