/*
 * Configures two whole-document passes and leaves the traversal to RunDocumentPass. Each function
 * fills a DocumentPassCallbacks with factories for a frame callback and a story callback, then
 * passes it on with the string keys for the sequence name and the failure message. No state is
 * kept here between passes.
 */
#include "docops/suites/DocumentLinkPasses.h"

#include <memory>

#include "PMString.h"
#include "docops/documents/DocumentPasses.h"
#include "engine/walk/FrameCleanupCallbacks.h"
#include "engine/walk/PageRules.h"
#include "engine/walk/TextLinkEditCallbacks.h"

namespace {

constexpr char kLinkPassFramesTitleKey[] = "0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey";

// Returning the base type lets each pass plug its own callback class into the same
// makeFrameCallback slot, while both share one frame title.
template <class Callback>
std::unique_ptr<VNCVFrameCallback> FramePassCallback(int32_t items) {
    return std::make_unique<Callback>(1, items, PMString(kLinkPassFramesTitleKey));
}

}  // namespace

void RemoveLinkInfo() {
    DocumentPassCallbacks callbacks;
    callbacks.makeFrameCallback = FramePassCallback<VNCVRemoveInfoFrameCallback>;
    callbacks.makeStoryCallback = [](int32_t text) -> std::unique_ptr<VNCVStoryCallback> {
        return std::make_unique<VNCVRemoveInfoCallback>(1, text, PMString("0x1B9B00kVNCVRemovingInfoMessageStringKey"));
    };
    // Page rules need this separate step besides the frame and story callbacks; the placeholder
    // pass leaves the slot unset.
    callbacks.afterStories = RemoveRuleInfoFromDocument;
    RunDocumentPass("0x1B9B00kVNCVRemoveInfoSequenceStringKey", "0x1B9B00kVNCVErrorRemoveInfoSequenceFailed",
                    callbacks);
}

void SearchReplacePlaceholders() {
    DocumentPassCallbacks callbacks;
    callbacks.makeFrameCallback = FramePassCallback<VNCVSrchRplcPhFrameCallback>;
    callbacks.makeStoryCallback = [](int32_t text) -> std::unique_ptr<VNCVStoryCallback> {
        return std::make_unique<VNCVSrchRplcPhTextCallback>(
            1, text, PMString("0x1B9B00kVNCVProcessingDocumentTextMessageStringKey"));
    };
    RunDocumentPass("0x1B9B00kVNCVSearchReplaceSequenceStringKey",
                    "0x1B9B00kVNCVErrorSearchReplaceSequenceFailed", callbacks);
}
