/*
 * Edits or displays text links one at a time while a story is being walked. BeginTextLink decides
 * whether a link is handled, and ProcessTextLink does the work on the run given by linkStart and
 * linkLength, then sets position to the end of that run. Where the text changes length, the
 * inherited counters must change with it, or the walk would go on from the wrong place or to the
 * wrong end. The proof and optimize callbacks adjust them by a difference; the toggle callback
 * takes the new end from the story.
 */
#include "engine/walk/StoryProofCallbacks.h"

#include <string>

#include "IDataTagTextAttr.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "docops/import/RangeImport.h"
#include "docops/items/FramesAndStories.h"
#include "docops/text/TextRanges.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/BarcodeFrames.h"

VNCVProofStoryCallback::VNCVProofStoryCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false) {}

int16_t VNCVProofStoryCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kStrict);
}

int32_t VNCVProofStoryCallback::ProcessTextLink(ITextModel* story) {
    EngineStatus = WriteProofText(story, EngineStatus);
    position = linkStart + linkLength;
    return 0;
}

int16_t VNCVProofStoryCallback::WriteProofText(ITextModel* story, int16_t status) {
    if (status != 0) return status;
    const PMString proof = LinkProofText(linkRec);
    const int32_t n = proof.CharCount();
    // The characters that belong to the link itself, without the thread's final character when the
    // run includes it.
    const int32_t text = linkLength - linkEndsThread;
    // One character stays until the replacement below, so the run is never empty and the proof
    // text has a place to go.
    if (text > 1) DeleteTextRange(story, linkStart + 1, text - 1);
    if (ReplaceTextRangeWithAttrs(story, linkStart, 1, proof, 1) == 0) {
        // For a run of 10 that includes a thread end and a proof text of 6, 8 characters are
        // deleted and 1 is replaced by 6. The run is now 6 + 1 = 7 long, and the totals move by 6
        // + 1 - 10 = -3.
        const int32_t delta = n + linkEndsThread - linkLength;
        itemTotal += delta;
        rangeEnd += delta;
        linkLength = n + linkEndsThread;
    }
    return 0;
}

VNCVOptimizeStoryCallback::VNCVOptimizeStoryCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), true) {}

int16_t VNCVOptimizeStoryCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    // Opens the link with the looser test first, so that the bar-code check is made only for links
    // that pass it; the strict test at the end has the last word.
    if (!attribute || OpenTextLink(story, attribute, TextLinkTest::kOwnerWordOnly) == 0) return 0;
    const UIDRef frame = GetFirstFrameOfModel(story);
    if (frame.GetDataBase() && frame.GetUID() != kInvalidUID) {
        uint8_t flag = 0;
        if (CheckBarcodeFrame(frame, nullptr, &flag) != 0 && flag != 0) return 0;
    }
    return OpenTextLink(story, attribute, TextLinkTest::kStrict);
}

int32_t VNCVOptimizeStoryCallback::ProcessTextLink(ITextModel* story) {
    ExtractionRecord* record = nullptr;
    if (EngineStatus == 0) {
        FindExtractionRecordByName(recDef, linkRec.extractionRecord, &record, 0);
        if (record && linkRec.lk == 0 && record->locked == 0 && record->nodata != 1) {
            const int32_t text = linkLength - linkEndsThread;
            bool cut = true;
            if (text >= 2) {
                // The link mark comes off the tail before the tail is deleted. If the removal
                // fails, nothing is deleted and the counters stay as they are.
                cut = RemoveTextAttribute(story, linkStart + 1, text - 1, {GetModeOwnerClassID()}) == 0 &&
                      DeleteTextRange(story, linkStart + 1, text - 1) == 0;
            }
            if (cut) {
                // For a run of 10 with a thread end, 8 characters go and 2 remain, so the
                // difference is 1 - 10 + 1 = -8. A link of one character gives 0.
                const int32_t delta = linkEndsThread - linkLength + 1;
                itemTotal += delta;
                rangeEnd += delta;
                linkLength = linkEndsThread + 1;
            }
        }
    }
    position = linkStart + linkLength;
    return 0;
}

int16_t VNCVToggleStoryCallback::BeginTextLink(ITextModel*, IDataTagTextAttr* attribute) {
    return attribute ? 1 : 0;
}

int32_t VNCVToggleStoryCallback::ProcessTextLink(ITextModel* story) {
    InterfacePtr<IDataTagTextAttr> open(openLinkAttr, IID_IDATATAGTEXTATTR);
    if (!open) return 1;
    const PMString text = open->GetTagText(tagsDisplayed == 1);
    const int32_t n = text.CharCount();
    // The replacement changes only the text; the open link attribute is then applied again over
    // the new length, n, which may differ from the old one.
    int32_t result = ReplaceTextRangeWithAttrs(story, linkStart, linkLength, text, 1);
    if (result == 0) {
        AttributeBossList list;
        list.ApplyAttribute(open.get());
        result = ApplyTextAttributesToLink(story, linkStart, n, list);
    }
    if (result == 0) {
        // Updated only when both edits succeeded; otherwise the position stays and the error goes
        // back to the walker.
        position = linkStart + n;
        linkLength = n;
        rangeEnd = story->TotalLength();
    }
    return result;
}

int16_t VNCVTraceStoryCallback::BeginTextLink(ITextModel*, IDataTagTextAttr* attribute) {
    return attribute ? 1 : 0;
}

int32_t VNCVTraceStoryCallback::ProcessTextLink(ITextModel*) {
    // Moves on before the stop test: after a "No" the remaining links are still passed over,
    // without an alert, and the walk ends normally.
    position = linkStart + linkLength;
    if (traceStopped) return 0;
    InterfacePtr<IDataTagTextAttr> open(openLinkAttr, IID_IDATATAGTEXTATTR);
    PMString message("0x1B9B00kVNCVTagAlertStringKey", PMString::kTranslateDuringCall);
    const PMString tag = open ? open->GetTagText(tagsDisplayed == 1) : PMString();
    const PMString start(std::to_string(linkStart).c_str(), PMString::kNoTranslate);
    const PMString length(std::to_string(linkLength).c_str(), PMString::kNoTranslate);
    ReplaceCaretParamsPM(message, &tag, &start, &length);
    message.SetTranslatable(false);
    if (!AskAbortOrContinuePM(message, true, 4)) traceStopped = 1;
    return 0;
}
