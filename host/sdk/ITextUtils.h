// ITextUtils: the text utility (interface 650 on the session): making the
// commands that create and remove stories, move text between stories, join
// stories, add styles and font families and recompose; the frames that show
// text, text frame options, the overset tests, and the layout view that
// shows a page item.
//
// Contract: every Build call answers a new command with one reference, or
// null when its database is not an open document; the caller processes it
// (CmdUtils::ProcessCommand answers 0 on success) and, where said, reads
// the result from the command's item list. Every command is one undo step.
// A command whose objects are gone by the time it runs, or whose data is
// refused as each call says, fails with the global error code 1 and
// changes nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "IStoryFrameList.h"
#include "ITextFrameOptions.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"

class ILayoutControlData;

class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTUTILS;

    // A new, empty story (its text is the final mark alone, with the root
    // styles), appended to the document's story list; afterwards the item
    // list holds it. The story is in no frame until one shows it.
    virtual ICommand* BuildNewStoryCmd(IDataBase* document) = 0;
    // Deletes the stories and the items anchored in them. Refused: a story
    // that a frame shows (it goes with its last frame).
    virtual ICommand* BuildDeleteStoryCmd(const UIDList& stories) = 0;
    // Puts a copy of [sourceStart, sourceStart + sourceLength) of `source`,
    // with its formatting and without moving any anchored item, in place of
    // [targetStart, targetStart + targetLength) of `target`; both ranges
    // are shortened to end before the end mark of the thread they start
    // in. The source story is left unchanged. Both stories belong to one
    // document.
    virtual ICommand* BuildMoveTextCmd(const UIDRef& source, int32_t sourceStart, int32_t sourceLength,
                                       const UIDRef& target, int32_t targetStart, int32_t targetLength) = 0;
    // A new style named `name`, based on `basedOn` (kInvalidUID: the root
    // style of its kind) and setting `attributes`; afterwards the item list
    // holds it. Refused: an empty or taken name, a base of the other kind,
    // and for a character style any paragraph attribute.
    virtual ICommand* BuildNewStyleCmd(IDataBase* document, const PMString& name, bool paragraph, UID basedOn,
                                       const AttributeBossList& attributes) = 0;
    // Adds the font family `name` to the document's font families, unless
    // the list holds it already; afterwards the item list holds the
    // family. Refused: an empty name.
    virtual ICommand* BuildAddFontFamilyCmd(IDataBase* document, const PMString& name) = 0;

    // Text frames. A frame is named by its spline or by its text item; the
    // frames answered are splines. Nothing (the nil reference, 0) for what
    // is no text frame or no story of an open document.
    virtual UIDRef GetStoryOfFrame(const UIDRef& frame) const = 0;
    virtual UIDRef GetFirstFrameOfStory(const UIDRef& story) const = 0;
    // Which frame shows what is the story's composition as the text stands
    // (what a change damaged is composed again when asked). Overset text is
    // in no frame.
    // The frame that shows the character at `index` (for the text of a
    // table cell, the frame that shows the table's anchor); nil when no
    // frame shows it (an orphan story, overset text, an index past the text).
    virtual UIDRef GetFrameOfTextIndex(const UIDRef& story, int32_t index) const = 0;
    // The frames that show some of [start, end), each once, in thread
    // order, appended to `frames`; answers their number. A part of the
    // range in a table cell counts for the frame that shows the table's
    // anchor, as above; overset parts count for none.
    virtual int32_t GetFramesOfRange(const UIDRef& story, int32_t start, int32_t end, UIDList* frames) const = 0;
    // The text ranges (start, length) the frame shows, without the story's
    // final mark and split where a story thread ends, appended to
    // `ranges`; answers their number. First the main thread's text the
    // frame shows, then, for each table anchored in it, its cells' threads
    // (each cell's end mark included) in thread order.
    virtual int32_t GetFrameTextRanges(const UIDRef& frame, std::vector<std::pair<int32_t, int32_t>>* ranges) const = 0;
    // The text column that shows `index`: the index of its frame in the
    // story's frame list (each frame is one entry, its columns inside it),
    // or -1 when the index is not composed. Otherwise `container` (when
    // given) becomes that frame's multi-column text item and `column` (when
    // given) the column inside the frame.
    virtual int32_t GetColumnOfTextIndex(const UIDRef& story, int32_t index, UIDRef* container,
                                         int32_t* column) const = 0;

    // Text frame options (ITextFrameOptions): the command that sets
    // `options` on every frame of `frames` (splines or text items), one
    // undo step. Refused: options out of range, an item that is no text
    // frame.
    virtual ICommand* BuildSetFrameOptionsCmd(const UIDList& frames, const ITextFrameOptions::Options& options) = 0;

    // Composition. Every composition question answers the text as it
    // stands: what an edit, a rollback or an undo damaged is composed again
    // when asked. The recompose command (kRecomposeThruTextIndexCmdBoss)
    // brings `story`'s composition up to date (all of it, so any index from
    // 0 serves). It changes nothing kept in the document and makes no undo
    // step. Refused: a negative index, no fonts to compose with.
    virtual ICommand* BuildRecomposeThruTextIndexCmd(const UIDRef& story, int32_t index) = 0;
    // Overset: text stays after the last frame, as the text stands with
    // either flag; with `recompose` 1 the story's input is also compared
    // with what was composed even when no change was recorded. False for
    // what is no story, frame or document, or cannot be composed.
    virtual bool IsStoryOverset(const UIDRef& story, int32_t recompose) const = 0;
    // The story whose frame list this is.
    virtual bool IsFrameListOverset(const IStoryFrameList* frames) const = 0;
    // Text stays after `frame` (its story as set in its frames up to and
    // including this one).
    virtual bool IsFrameChainOverset(const UIDRef& frame, int32_t recompose) const = 0;
    // Some story of the document that a frame shows is overset.
    virtual bool IsDocumentOverset(IDataBase* document, int32_t recompose) const = 0;

    // The inline command (kInlineCmdBoss) for `item`: the item becomes the
    // inline object anchored at `index` of `story`, whose character there
    // must be U+FFFC (kTextChar_ObjectReplacement) without an item yet. The
    // item leaves its parent. Refused: a story in no frame, an item that is
    // no page item, or one that holds the story's frame.
    virtual ICommand* BuildInlineCmd(const UIDRef& story, int32_t index, const UIDRef& item) = 0;
    // The thread command (kThreadTextFrameCmdBoss, item list {source,
    // target}): `target`'s story joins the end of `source`'s, with its
    // anchored items, and its frames follow `source` in the thread; the
    // target's old story goes. Refused: frames of one story already.
    virtual ICommand* BuildThreadCmd(const UIDRef& source, const UIDRef& target) = 0;
    // The unthread command (kUnthreadTextFrameCmdBoss, item list {frame}):
    // the frame leaves its thread and shows a new, empty story of its own;
    // the text stays with the thread's other frames. Refused: a frame that
    // is its story's only frame, or no text frame.
    virtual ICommand* BuildUnthreadCmd(const UIDRef& frame) = 0;
    // The join command (kJoinStoriesCmdBoss, item list {target, source}):
    // `target`'s text, with its formatting and anchored items, follows
    // `source`'s as new paragraphs; `target` keeps only its final mark (its
    // frames go on showing it). `options` must be 0. Refused: one story
    // twice, stories of two documents.
    virtual ICommand* BuildJoinStoriesCmd(const UIDRef& target, const UIDRef& source, int32_t options) = 0;

    // Content to window: the layout view (one reference) of the window
    // that shows the document `item` lives in; null for no item, an item
    // of no open document, or a document shown in no window.
    virtual ILayoutControlData* QueryItemLayoutView(const UIDRef& item) const = 0;
};
