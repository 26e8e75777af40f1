// VNCVConvertFrameTagsToLinksCallback: a frame callback that turns tag
// frames into frame links. A tag frame (IsTaggedTextMarkerFrame) is a text
// frame that describes, in its text, the link and rule of the page item it
// lies over:
//
//   "<BT>" link text "</BT>"   the text that carries the link (a text link
//                              in the tag frame); "<PT>".."</PT>" when
//                              there is no "<BT>"
//   "<BR>" name "</BR>"        the rule of the item below, for the rules
//                              module
//   "<PR>" name "</PR>"        the rule of the page, in a document rule tag
//                              frame (top-left 0, 0 and 72 x 72 points)
//
// The item below is the first of `standardFrames` (the page items that are
// no tag frames, collected by a walk before) whose spread bounds differ
// from the tag frame's by less than 2 points on each side. Each tag frame
// that found its item, and each document rule tag frame, is deleted once
// the walk is over (never under the walker); a tag frame without one stays,
// and the destructor says how many there were in one error alert. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMRect.h"
#include "UID.h"
#include "UIDList.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVConvertFrameTagsToLinksCallback : public VNCVFrameCallback {
public:
    VNCVConvertFrameTagsToLinksCallback(int16_t progress, const std::vector<UID>* standardFrames,
                                        PMString progressTitle);
    ~VNCVConvertFrameTagsToLinksCallback() override;

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

    void ApplyFrameTags(const UIDRef& tagFrame, const UIDRef& standardFrame);
    void ConvertTagFrame(const PMRect& bounds);
    void ApplyDocumentRuleTag();
    // Deletes the tag frames that were converted; called once the walk is
    // over (the destructor calls it too).
    void DeleteConvertedTagFrames();
    int32_t UnmatchedTagFrames() const { return unmatchedTagFrames; }

private:
    const std::vector<UID>* standardFrames;
    int32_t unmatchedTagFrames = 0;
    std::vector<UIDRef> converted_;
};

