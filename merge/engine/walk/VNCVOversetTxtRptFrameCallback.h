// VNCVOversetTxtRptFrameCallback: gathers the overset text report. For every
// text frame whose story is overset after recomposing, one entry goes into
// the plug-in's report item list (NamedItemList.h), in walk order: the
// frame, the story's first 72 characters (never a split character), whether
// the frame carries variable links (kind), the copy-fitting module's yes or
// no about the frame (value) and the 1-based page number (0 off the pages).
//
// Build on the stack; unusable (GetStatus not 0) without a record
// definition in use. With progress on it shows the progress window from
// construction to destruction. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

inline constexpr int32_t kOversetExcerptLength = 72;

class VNCVOversetTxtRptFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVOversetTxtRptFrameCallback(int16_t showProgress, int32_t mode, PMString progressTitle);

    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
};

// Empties the report item list and walks the document (null or invalid:
// the front document) with the callback: 0, the walk's result, or 1 when
// the callback could not be built.
int16_t WalkOversetText(const UIDRef* document, int16_t showProgress);
