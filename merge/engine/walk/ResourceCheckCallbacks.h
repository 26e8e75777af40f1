// The resource check of a document's static content, before an output job:
// placed files missing or modified, fonts of placed EPS graphics the host
// cannot find, overset stories and page-number characters, all only on
// items and stories without links (the merge replaces a linked item's
// content). Findings go into the merge state's problem lists: linked-file
// problems, overset text frames, missing graphic fonts.
//
// The frame and the story callback share one found word: the walker visits
// a page item with the frame callback, then its story, so the word the
// frame callback cleared and set for the item is the one the story callback
// reads for the item's story. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

// Set when a story without links holds a page-number or section-name
// character; cleared when a resource-check story callback is built.
extern int16_t pageNumberCharFound;

class VNCVCheckRsrcsFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVCheckRsrcsFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title, int16_t* foundWord);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    int32_t FinishFrame() override;
    // The missing fonts of the item's placed EPS: 1 when the hierarchy, the
    // font list or the font manager is missing (the walk ends), else 0.
    virtual int32_t CheckPlacedFonts();
    // The answer that ended the walk, 0 when none did (the walker stops on
    // it without passing it on).
    int32_t EndingResult() const { return endingResult; }

private:
    int16_t linkSeen = 0;
    int32_t endingResult = 0;
    int16_t* foundWord;
};

class VNCVCheckRsrcsTextCallback : public VNCVUtilityStoryCallback {
public:
    VNCVCheckRsrcsTextCallback(int16_t showProgress, int32_t itemTotal, PMString title, int16_t* foundWord,
                               int16_t checkPageNumbers);
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;
    int32_t FinishStory(ITextModel* story) override;
    int32_t EndingResult() const { return endingResult; }

private:
    int16_t linkSeen = 0;
    int32_t endingResult = 0;
    int16_t* foundWord;
    int16_t checkPageNumbers;
};

// The walk of the output job's resource check: both callbacks over the
// document, the frame callback with progress when `countPass` asks for it
// (after a first walk that counts the items); `checkPageNumbers` is handed
// to the story callback. 1 without document or when a callback cannot be
// built or ends the walk, else 0.
int16_t CheckDocumentResourcesWalk(const UIDRef& document, bool countPass, bool checkPageNumbers);
