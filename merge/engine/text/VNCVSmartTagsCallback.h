// VNCVSmartTagsCallback: prepares text links for a merge in the price mode.
// It takes the tabs, line feeds and carriage returns at both ends of every
// link's text out of the link (spaces stay), counts the links and keeps
// the highest numeric key. Built on the caller's stack for one walk;
// GetStatus 0 when ready. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IDataBase.h"
#include "PMString.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "links/VarLinkRec.h"

struct RecordDefinition;

class VNCVSmartTagsCallback : public VNCVStoryCallback {
public:
    VNCVSmartTagsCallback(int16_t showProgress, int32_t* linkCount, int32_t* highestKey, PMString title);
    ~VNCVSmartTagsCallback() override;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    void WalkItemText(IDataBase* db, UID uid, StoryWalkCallback* storyCallback);

private:
    PMString modeWord;
    int32_t* linkCount;
    int32_t* highestKey;
    dbLinkRec link{};
    std::vector<uint8_t> linkBytes;
    int16_t perLink = 0;
    RecordDefinition* definition = nullptr;
};
