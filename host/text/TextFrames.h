// Stories in text frames: the link from a frame's text item to its story,
// the story's frame list, and the helpers the text commands and the layout
// hooks share.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "IMultiColumnTextFrame.h"
#include "IPMStream.h"
#include "IStoryFrameList.h"

namespace host {

class TextFrameImpl : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetTextModelUID() const override;
    ITextModel* QueryTextModel() const override;
    int32_t GetTextStart() const override;
    int32_t GetTextSpan() const override { return Span().second; }
    bool IsEmpty() const override;
    int32_t GetFirstFrameIndex() const override;
    int32_t GetLastFrameIndex() const override { return GetFirstFrameIndex(); }

    // The story named, whether it lists this frame or not.
    UID StoryUID() const { return story_; }
    void SetStory(UID story);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    // The start and length of the span the frame shows.
    std::pair<int32_t, int32_t> Span() const;

    UID story_;
};

class StoryFrameListImpl : public CPMUnknown<IStoryFrameList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetFrameCount() const override { return WalkLive(-1, kInvalidUID, nullptr); }
    UID GetNthFrameUID(int32_t n) const override;
    int32_t GetFrameIndex(UID textItem) const override;

    // The frames that still exist and show this story.
    std::vector<UID> Live() const;
    // Whether the list names `textItem` (live or not).
    bool Names(UID textItem) const;
    void SetFrames(const std::vector<UID>& frames);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    // Walks the live frames in thread order and stops at the `n`-th (its UID
    // in `nth`) or at `textItem`, answering its index; -1 when it stops at
    // neither, and without either the number of live frames.
    int32_t WalkLive(int32_t n, UID textItem, UID* nth) const;

    std::vector<UID> frames_;
};

StoryFrameListImpl* FindFrameList(IDataBase* db, UID story);
TextFrameImpl* FindTextFrame(IDataBase* db, UID textItem);
// The text item of a text frame (the item itself when given one); kInvalidUID
// for anything else.
UID TextItemOf(IDataBase* db, UID item);
// The frame (spline) that holds a text item.
UID FrameOfTextItem(IDataBase* db, UID textItem);
// The story a text item shows, when its story lists it; kInvalidUID else.
UID StoryOfTextItem(IDataBase* db, UID textItem);
// The frame (spline) of a story's first text frame, or kInvalidUID.
UID FirstFrameOfStory(IDataBase* db, UID story);
// The span [start, start + length) the n-th frame of a story shows, as the
// story stands (see IMultiColumnTextFrame).
void FrameSpan(IDataBase* db, UID story, int32_t n, int32_t* start, int32_t* length);

// A new empty story with its strands and root styles (inside the caller's
// command, or while a document is built).
UID CreateStory(IDataBase* db);
// Puts `textItem` at `at` of the story's frame list (-1: last) and makes it
// show the story.
void LinkFrame(IDataBase* db, UID story, UID textItem, int32_t at);
// Threads `targetFrame` (a frame or its text item) after `sourceFrame`:
// the target's story joins the end of the source's as new paragraphs, with
// its formatting and anchored items, its frames follow the source, and the
// old story goes. False when they cannot be threaded (no text frames, or
// frames of one story); what was done by then is the caller's to roll back.
bool ThreadFrames(IDataBase* db, UID sourceFrame, UID targetFrame);
// Takes `frame` (a frame or its text item) out of its thread: it shows a
// new empty story, the text stays with the other frames. False when it is
// no text frame or its story's only frame.
bool UnthreadFrame(IDataBase* db, UID frame);
// Appends `target`'s text after `source`'s as new paragraphs, with its
// formatting and anchored items, and leaves `target` with its final mark
// alone. False when they are not two stories; what was done by then is the
// caller's to roll back.
bool JoinStories(IDataBase* db, UID source, UID target);
// Deletes a story's own objects (strands and the story); the items anchored
// in it are the caller's.
void DeleteStoryObjects(IDataBase* db, UID story);

}  // namespace host
