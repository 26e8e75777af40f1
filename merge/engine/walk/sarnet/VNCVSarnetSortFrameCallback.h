// VNCVSarnetSortFrameCallback: files every chart-tagged page item into the
// Sarnet sort lists (SarnetSortLists.h): an item whose tag text reads as a
// number adds the pair (page index, number), an item with an empty tag
// text takes its place in the reading order of its page. Set the link-data
// type to 'ZVQq' before the walk. Built on the caller's stack for one walk;
// it cannot fail to construct.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "links/datatags/SarnetTagRec.h"

class VNCVSarnetSortFrameCallback : public VNCVFrameCallback {
public:
    VNCVSarnetSortFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    ~VNCVSarnetSortFrameCallback() override;

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    virtual int16_t AddSortNumber();
    virtual int16_t AddToFrameOrder();

protected:
    PMString ownerWord;
    PMString emptyText;
    sarnetTagRec tagRec{};
    int32_t pageIndex = -1;
};
