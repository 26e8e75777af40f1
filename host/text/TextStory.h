// The host's story (ITextModel on kTextStoryBoss): the text, ending in
// its one end-of-story mark, and the UIDs of its three strands. The story's
// edits (StoryEdit) change it; everything else only reads.
#pragma once

#include <cstdint>
#include <string>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ITextModel.h"
#include "UID.h"

namespace host {

class TextStory : public CPMUnknown<ITextModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t TotalLength() const override { return static_cast<int32_t>(text_.size()); }
    char16_t GetChar(int32_t index) const override;
    int32_t CopyRange(int32_t start, int32_t length, WideString* out) const override;
    bool GetStoryThreadSpan(int32_t index, int32_t* start, int32_t* length) const override;
    bool GetParagraphSpan(int32_t index, int32_t* start, int32_t* length) const override;
    IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const override;

    const std::u16string& Text() const { return text_; }
    UID StrandUID(ClassID strand) const;

    // Changes; each marks the story changed first.
    void SetStrands(UID chars, UID paragraphs, UID owned);
    void InsertText(int32_t at, const std::u16string& text);
    void EraseText(int32_t start, int32_t count);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    std::u16string text_ = u"\r";
    UID chars_;
    UID paragraphs_;
    UID owned_;
};

}  // namespace host
