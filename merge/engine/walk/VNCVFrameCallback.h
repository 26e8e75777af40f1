// VNCVFrameCallback: the base of every frame callback, the per-item driver
// that the document walker calls once per page item.
//
// ProcessFrame runs the hooks in this order for one item: AcceptFrame ->
// (when accepted) read the item's attached block under `linkDataKey` ->
// ParseFrameLink (block or null) -> (only when it answered exactly 1)
// ProcessFrameLink -> free the block -> FinishFrame -> count the item and
// show progress -> write `item` back to the caller (a subclass that
// replaced `item` makes the walk go on with the new one). The result is
// FinishFrame's, 0 for a refused item; non-zero ends the walk.
//
// A plain class built on the caller's stack for one walk. `linkData` is
// ProcessFrame's block, valid only inside ProcessFrameLink. A subclass with
// `showProgress` set opens the progress window in its constructor and
// closes it in its destructor; the base updates it in steps of at least 10
// points. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "dialogs/ProgressTitleText.h"
#include "links/datatags/WalkCallbackEntries.h"

// The host's text-frame test by which frame callbacks accept frames (and the
// variable-link report names a frame link's type).
bool IsLinkTextFrame(const UIDRef& item);

class VNCVFrameCallback : public FrameWalkCallback {
public:
    VNCVFrameCallback();
    ~VNCVFrameCallback() override;

    int32_t ProcessFrame(UIDRef& item, int16_t* stopWord) override;
    int32_t GetStatus() const { return status; }
    void SetItemTotal(int32_t total) { itemTotal = total; }
    virtual void SetLinkDataType(int32_t key) { linkDataKey = key; }
    virtual int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord);
    virtual int32_t FinishFrame();
    virtual int16_t ParseFrameLink(void* linkBytes);
    virtual int16_t ProcessFrameLink();

    // The frame-mode filter most subclasses accept with: text frames for
    // frameMode 0 and 2, other items for 1 and 2, nothing for other values.
    int16_t AcceptByFrameMode(const UIDRef& candidate) const;

    int32_t GetItemIndex() const { return itemIndex; }

protected:
    int16_t showProgress = 0;
    int16_t* stopWord = nullptr;
    int32_t itemTotal = 0;
    int32_t itemIndex = 0;
    int32_t percent = 0;
    int32_t lastShownPercent = 0;
    PMString title;
    ProgressTitleText shownTitle;  // the title translated, for the steps
    int32_t status = 0;
    void* linkData = nullptr;
    int16_t linkParsed = 0;
    UIDRef item;
    int32_t linkDataKey;
    int32_t frameMode = 0;
    int16_t barcodeKeyword = 0;
};
