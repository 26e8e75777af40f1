// What the maintenance and inspection callbacks share (key changes,
// search-and-replace, checks, counts, reports, proofs and the rest): the
// product word of the mode they were built in, the link record they decode
// into with its key-list handle, the progress window they may keep open
// from construction to destruction, and the three ways a story callback
// opens a data-tag run as a link:
// - plain: the run's owner word is this mode's; the link is decoded;
// - strict: as plain, but not a run on nothing more than its thread's final
//   character, nor one that holds an anchored item (those are reached by
//   the frame callbacks);
// - every run: any run of this mode's data-tag class, undecoded.
// A run made in the other mode carries the other product word and is never
// opened by plain or strict (PMString equality, case-sensitive).
//
// Calling protocol: build on the stack; when GetStatus is not 0 (no handle,
// no record definition in use when one is needed, an engine error), do not
// use it; otherwise set inputs, walk, read the results. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IDataBase.h"
#include "PMString.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "links/VarLinkRec.h"
#include "strings/PStr255.h"

struct RecordDefinition;

enum class TextLinkTest : int16_t { kOwnerWordOnly, kPlain, kStrict, kEveryRun };

// The name under which the host shows the page that holds `item` (empty
// when it is on none).
void GetItemPageName(const UIDRef& item, PStr255 name);

// Opens or closes the merge plug-in's progress window for a utility
// callback; nothing happens when `show` is 0.
void OpenUtilityProgress(int16_t show, const PMString& titleKey);
void CloseUtilityProgress(int16_t show);

class VNCVUtilityStoryCallback : public VNCVStoryCallback {
public:
    // `wantsRecordDefinition`: the callback looks up extraction records and
    // is unusable without a record definition in use.
    VNCVUtilityStoryCallback(int16_t showProgress, int32_t itemTotal, PMString title, bool wantsRecordDefinition);
    ~VNCVUtilityStoryCallback() override;

    // Always 0 and an empty text: no utility callback changes them.
    void GetResultText(int16_t* code, PStr255 text) const;
    const dbLinkRec& LinkRecord() const { return linkRec; }

protected:
    // The answer of BeginTextLink by `test`; decoding errors go into
    // EngineStatus.
    int16_t OpenTextLink(ITextModel* story, IDataTagTextAttr* attribute, TextLinkTest test);

    PMString ownerWord;
    PMString emptyText;
    dbLinkRec linkRec{};
    std::vector<uint8_t> linkBytes;
    const RecordDefinition* recDef = nullptr;
    int16_t resultCode = 0;
    PStr255 resultText = {0};
};

class VNCVUtilityFrameCallback : public VNCVFrameCallback {
public:
    VNCVUtilityFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, bool wantsRecordDefinition);
    ~VNCVUtilityFrameCallback() override;
    void GetResultText(int16_t* code, PStr255 text) const;

protected:
    // With link data: decode it into linkRec (into EngineStatus) and answer
    // 1; without: 0.
    int16_t DecodeFrameLink(void* linkBytes);

    PMString ownerWord;
    dbLinkRec linkRec{};
    const RecordDefinition* recDef = nullptr;
    int16_t resultCode = 0;
    PStr255 resultText = {0};
};

// A frame's link bytes decoded into `link` over what it held before, its
// key list kept; the decoder's status goes to the engine's error word.
// 0 without bytes, else 1.
int16_t DecodeFrameLinkInto(void* bytes, dbLinkRec* link);

// How WalkItemText applies callbacks to one page item and its text. Groups
// are walked member by member; on a spline item the frame callback (when
// `onItem` asks for it) runs first, then the story callback on the story of
// a text frame and on that of its text on a path.
struct ItemTextWalk {
    enum OnItem : int16_t { kNothing, kFrameWithoutStop, kFrameWithStop };
    StoryWalkCallback* story = nullptr;
    FrameWalkCallback* frame = nullptr;
    OnItem onItem = kNothing;
    // A text frame's story is handed whole (with its final end-of-story
    // character) or less its last character; text on a path always less one.
    bool fullLength = true;
    // Hand the story callback the text frame and the stop word.
    bool passFrameAndStop = false;
    // Do nothing when the stop word is 1.
    bool stopTest = true;
    int16_t* stopWord = nullptr;
};
void WalkItemText(IDataBase* db, UID uid, const ItemTextWalk& walk);
