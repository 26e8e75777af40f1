/*
 * Lends one frame callback and one story callback to RunItemLinkCallbacks for item after item.
 * Only the frame callback is given the item total and the progress choice.
 */
#include "docops/suites/SelectedItemPull.h"

#include "PMString.h"
#include "engine/convert/ItemLinkOperations.h"

SelectedItemPull::SelectedItemPull(int16_t showProgress, int32_t itemTotal)
    : frame_(showProgress, itemTotal, PMString("0x1B9B00kVNCVProcessingFrameSelectionMessageStringKey"), 2, nullptr,
             nullptr, nullptr, nullptr, nullptr, -1, nullptr, 0),
      story_(0, 0, PMString("0x1B9B00kVNCVProcessingDocumentTextMessageStringKey"), nullptr, nullptr, nullptr,
             nullptr, nullptr, 0, nullptr, 0) {}

// A frame callback error hides a story one.
int32_t SelectedItemPull::GetStatus() const {
    return frame_.GetStatus() != 0 ? frame_.GetStatus() : story_.GetStatus();
}

int32_t SelectedItemPull::PullSelectedItem(const UIDRef& item) { return RunItemLinkCallbacks(item, &frame_, &story_); }
