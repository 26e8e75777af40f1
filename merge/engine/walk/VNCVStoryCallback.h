// VNCVStoryCallback: the base of every text callback. ProcessStory scans a
// story's range run by run through its character-attribute strand, joins
// neighbouring runs whose data-tag attributes (the current mode's class)
// carry one stamp into one link run, and hands each finished link run to
// ProcessTextLink. A link run never continues into another story thread
// (main text, table cell, footnote).
//
// Hooks: AcceptStory (0 skips the story untouched), BeginTextLink (asked
// for each data-tag run while no link run is open; 1 opens one),
// ProcessTextLink (once per closed link run; non-zero ends the story at
// once with that value, FinishStory not called), FinishStory (once per
// accepted story; its result is ProcessStory's). ProcessTextLink may change
// the story if it keeps `rangeEnd`, `linkLength` and `position` true to the
// new text. A set stop word ends the scan normally: the open run is still
// processed and FinishStory called. A non-zero EngineStatus ends the scan
// at the next data-tag run seen with no link run open, returning it.
//
// `linkFrame` is the frame that shows the link's start; for a story in one
// frame that frame, found without composing the story, so that the text
// changes of earlier links are composed only once, when the story ends. A
// callback that never reads it clears `findsLinkFrame`, and no frame is
// looked for (a story in several frames would be composed for it).
//
// A plain class built on the caller's stack for one walk; it holds no host
// reference between calls. Progress (when `showProgress` is set) moves in
// steps of at least 10 points. Main thread only.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"
#include "dialogs/ProgressTitleText.h"
#include "links/datatags/WalkCallbackEntries.h"

class IDataTagTextAttr;

class VNCVStoryCallback : public StoryWalkCallback {
public:
    VNCVStoryCallback();
    ~VNCVStoryCallback() override;

    int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef frame,
                         int16_t* stopWord) override;
    int32_t GetStatus() const { return status; }
    void SetItemTotal(int32_t total) { itemTotal = total; }
    virtual int16_t AcceptStory(ITextModel* story, int32_t* start, int32_t* length);
    virtual int32_t FinishStory(ITextModel* story);
    virtual int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute);
    virtual int32_t ProcessTextLink(ITextModel* story);

protected:
    int16_t showProgress = 0;
    int16_t* stopWord = nullptr;
    int32_t itemTotal = 0;
    int32_t itemsDone = 0;
    int32_t percent = 0;
    int32_t lastShownPercent = 0;
    PMString title;
    ProgressTitleText shownTitle;  // the title translated, for the steps
    int32_t status = 0;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    int32_t position = 0;
    int32_t runLength = 0;
    IDataTagTextAttr* openLinkAttr = nullptr;
    int32_t linkStart = 0;
    int32_t linkLength = 0;
    int32_t linkEndsThread = 0;
    int16_t closeRun = 0;
    UIDRef linkFrame;
    bool findsLinkFrame = true;
    uint64_t reportTag = 0;
    int16_t valueIsBarcode = 0;

private:
    void CloseLinkRun(ITextModel* story, int32_t* result);
    void ShowProgressStep(int32_t done);
};
