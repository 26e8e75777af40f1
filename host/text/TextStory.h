// The host's story (ITextModel on kTextStoryBoss): the text, ending in
// its one end-of-story mark, the UIDs of its three strands and its story
// threads. The main thread comes first; the threads of table cells follow
// it, each ending with its own paragraph end (the last one's is the story's
// end mark). The story's edits (StoryEdit) change it; everything else only
// reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "ITextModel.h"
#include "UID.h"
#include "UIDRef.h"

namespace host {

// Whether `story` names a story of an open database.
bool IsLiveStory(IDataBase* db, UID story);
inline bool IsLiveStory(const UIDRef& story) { return IsLiveStory(story.GetDataBase(), story.GetUID()); }

// A thread after the main one: the text of a table cell.
struct StoryThread {
    UID table;
    int32_t gridID = 0;
    int32_t length = 1;  // its end mark included
    friend bool operator==(const StoryThread&, const StoryThread&) = default;
};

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

    // The length of the main thread, its end mark included.
    int32_t MainLength() const;
    const std::vector<StoryThread>& Threads() const { return threads_; }
    // The thread that holds `index`: -1 for the main thread, else its place
    // in Threads(); `start` and `length` (when given) get its span. -2
    // outside the text.
    int32_t ThreadAt(int32_t index, int32_t* start, int32_t* length) const;
    // The span of the thread of `table` and `gridID`; false when none.
    bool FindThread(UID table, int32_t gridID, int32_t* start, int32_t* length) const;

    // Changes; each marks the story changed first.
    void SetStrands(UID chars, UID paragraphs, UID owned);
    // Text inserted at `at` joins the thread that holds `at`.
    void InsertText(int32_t at, const std::u16string& text);
    // Erased text leaves the threads it was in; a thread erased whole goes.
    void EraseText(int32_t start, int32_t count);
    // Appends threads after the last one: one paragraph end each (the old
    // end mark now ends the thread before them).
    void AppendThreads(const std::vector<StoryThread>& threads);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    std::u16string text_ = u"\r";
    UID chars_;
    UID paragraphs_;
    UID owned_;
    std::vector<StoryThread> threads_;
};

}  // namespace host
