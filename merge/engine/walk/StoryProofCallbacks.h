// Story callbacks that change or show the text of every text link of a
// story without merging data:
// - VNCVProofStoryCallback puts the link's proof text (its extraction
//   record between chevrons, with the key when it is not "1" alone) in
//   place of the link's text, still carrying the link;
// - VNCVOptimizeStoryCallback cuts a link down to its first character,
//   unless the link or its record is locked, the record has "nodata" 1, or
//   the story's first frame is a bar-code frame;
// - VNCVToggleStoryCallback puts the link's tag text or its data text in
//   place of its text, by the document's data-tags-displayed setting;
// - VNCVTraceStoryCallback shows each link in a yes/no alert until "No".
// A thread's final character after a link always stays. Main thread only.
#pragma once

#include <cstdint>

#include "docops/documents/DocumentQueries.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

class VNCVProofStoryCallback : public VNCVUtilityStoryCallback {
public:
    VNCVProofStoryCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    int16_t WriteProofText(ITextModel* story, int16_t status);
};

class VNCVOptimizeStoryCallback : public VNCVUtilityStoryCallback {
public:
    VNCVOptimizeStoryCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
};

class VNCVToggleStoryCallback : public VNCVStoryCallback {
public:
    VNCVToggleStoryCallback() = default;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;

private:
    int16_t tagsDisplayed = AreDataTagsDisplayed();  // as the walk starts
};

class VNCVTraceStoryCallback : public VNCVStoryCallback {
public:
    VNCVTraceStoryCallback() = default;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    int16_t Stopped() const { return traceStopped; }

private:
    int16_t traceStopped = 0;
    int16_t tagsDisplayed = AreDataTagsDisplayed();  // as the walk starts
};
