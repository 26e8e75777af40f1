/*
 * Tells whether a tagged text run counts as a link and unpacks an attribute's stored bytes into a
 * link record. The two functions share no state; the caller owns the link record and the scratch
 * buffer.
 */
#include "engine/walk/TextLinkRuns.h"

#include <vector>

#include "IDataTagTextAttr.h"
#include "IOwnedItemStrand.h"
#include "InterfacePtr.h"
#include "links/VarLinkRec.h"

bool IsPullableLinkRun(ITextModel* story, IDataTagTextAttr* attribute, int32_t start, int32_t length,
                       const PMString& modeWord) {
    if (!story || !attribute || attribute->GetText(1) != modeWord) return false;
    int32_t threadStart = 0, threadLength = 0;
    // Only runs of at most one character get the thread test. In a thread covering 30 to 42, a run
    // of 1 at 41 is refused because 41 + 1 reaches 42, while a run of 2 at 40 passes.
    if (length <= 1 && story->GetStoryThreadSpan(start, &threadStart, &threadLength) &&
        start + length >= threadStart + threadLength)
        return false;
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!owned) return false;
    std::vector<IOwnedItemStrand::OwnedItem> items;
    owned->GetOwnedItems(start, start + length, &items);
    return items.empty();
}

int16_t DecodeLinkOfAttribute(IDataTagTextAttr* attribute, dbLinkRec* link, std::vector<uint8_t>* scratch,
                              int16_t status) {
    // The reset below clears the whole record, so the handle is saved first and survives even when
    // the attribute yields no data.
    MemHandle keys = link->auxKey;
    *link = dbLinkRec{};
    link->auxKey = keys;
    if (!attribute || !scratch || !attribute->GetData(scratch)) return status;
    return DecodeVarLinkRecBytes(scratch->data(), static_cast<int32_t>(scratch->size()), link, nullptr, nullptr,
                                 status);
}
