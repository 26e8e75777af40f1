// VNCVUpdtLnkdFilesFrameCallback: a frame callback that relinks the placed
// graphic of every item without a variable link whose file has gone
// missing, to the file of the same name that the asset search finds (the
// document's folder and the search folders). Items with a link are left:
// their content comes from the data.
//
// Built on the caller's stack for one walk; GetStatus 1 when the link
// record's key handle cannot be had (the caller skips the walk). A relink
// that fails ends the walk with its result. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "links/VarLinkRec.h"

class VNCVUpdtLnkdFilesFrameCallback : public VNCVFrameCallback {
public:
    VNCVUpdtLnkdFilesFrameCallback(int16_t progress, int32_t total, PMString titleKey);
    ~VNCVUpdtLnkdFilesFrameCallback() override;

    int32_t FinishFrame() override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    PMString ownerWord;
    PMString emptyText;
    dbLinkRec linkRec{};
    int16_t linkSeen = 0;
    bool progressOpen = false;
};
