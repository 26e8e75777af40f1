// VNCVDeleteTessaryCallback: a frame callback that removes the placed item
// groups of linked page items through the item-group plug-in ('ZVQE'): an
// item goes when the plug-in calls it a removable placed group (58), the
// item is no text frame, neither the link nor its extraction record is
// locked, and either the record's "nodata" is not 1, the user chose
// "remember" earlier, or the user answers the question of dialog 292 with
// "remove" (its preset). "Keep" keeps the item and, in a walk with a stop
// word, ends the walk. Under automation with alerts off the question is
// not asked and its preset applies. Without the plug-in nothing changes.
// Main thread only; the question dialog is modal.
#pragma once

#include <cstdint>

#include "engine/walk/VNCVUtilityCallbacks.h"

class IDocument;

// The question of dialog 292: its answer (1 keep, 2 remove; the opener
// presets 2) and the word its check box sets (remember the answer).
inline constexpr int32_t kItemGroupQuestionRsrcID = 292;
extern int16_t ItemGroupQuestionAnswer;
extern int16_t* ItemGroupQuestionRemember;

class VNCVDeleteTessaryCallback : public VNCVUtilityFrameCallback {
public:
    VNCVDeleteTessaryCallback(int16_t showProgress, int32_t itemTotal, PMString title, int32_t frameMode);
    int16_t AcceptFrame(const UIDRef* item, int16_t* stopWord) override;
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    // Whether the walk has a stop word of its caller's, which "keep" sets.
    void SetKeepEndsWalk(bool ends) { keepEndsWalk = ends; }

private:
    bool RemovalConfirmed(const struct ExtractionRecord& record);

    int16_t rememberAnswer = 0;
    bool keepEndsWalk = true;
};

// The walk of a batch and of bus selector 59: the document's page items
// between the walker's page bounds, no story callback; `stopWord` (may be
// null) lets the user's "keep" end the walk; the callback's result text
// goes to `errorText` (may be null). A construction failure's
// status, else the walk's result; 1 without a document.
int16_t DeleteTessaryItemsWalk(IDocument* document, int16_t* stopWord, uint8_t* errorText = nullptr);
// Bus selector 59: the walk over `document` (the front document when null)
// with a stop word; the walk's error text (length-prefixed, 256 bytes)
// into `errorText` when given.
int16_t DeleteTessaryItemsFromBus(IDocument* document, uint8_t* errorText);
