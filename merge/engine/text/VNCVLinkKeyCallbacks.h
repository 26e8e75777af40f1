// The link-key walkers: a frame callback and a story callback that together
// list the keys of every link of a document in one text, each key once
// (unless duplicates are allowed), separated by a separator that goes only
// between keys. The bus's key collection builds both and walks the front
// document with them. Main thread only; built on the caller's stack.
#pragma once

#include <cstdint>
#include <vector>

#include "IDataBase.h"
#include "PMString.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "links/VarLinkRec.h"

// Appends the link's key to `output` (when given): with `allowDuplicates`
// 0 only when no earlier key of the list equals it.
void AppendLinkKey(PMString* output, const PMString& separator, int32_t allowDuplicates, const dbLinkRec& link);

class VNCVCollectFrameLinkKeysCallback : public VNCVFrameCallback {
public:
    VNCVCollectFrameLinkKeysCallback(int16_t showProgress, PMString title, int32_t frameMode, PMString* output,
                                     PMString separator, int32_t allowDuplicates);
    ~VNCVCollectFrameLinkKeysCallback() override;
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    PMString modeWord;
    dbLinkRec link{};
    PMString* output;
    PMString separator;
    int32_t allowDuplicates;
};

class VNCVCollectTextLinkKeysCallback : public VNCVStoryCallback {
public:
    VNCVCollectTextLinkKeysCallback(int16_t showProgress, PMString title, PMString* output, PMString separator,
                                    int32_t allowDuplicates);
    ~VNCVCollectTextLinkKeysCallback() override;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    // The story-only walk of one page item: groups member by member, a
    // text frame's story and the story of its text on a path.
    void WalkItemText(IDataBase* db, UID uid, StoryWalkCallback* storyCallback);

private:
    PMString modeWord;
    dbLinkRec link{};
    std::vector<uint8_t> linkBytes;
    int16_t perLink = 0;
    PMString* output;
    PMString separator;
    int32_t allowDuplicates;
};

// The story-only item walk both story walkers share.
void WalkItemStories(IDataBase* db, UID uid, StoryWalkCallback* storyCallback, int16_t* stopWord);
