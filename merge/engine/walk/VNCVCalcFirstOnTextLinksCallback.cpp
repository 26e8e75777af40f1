/*
 * Offers the composed bounds of text links to a first-on table. BeginTextLink filters by mode and
 * candidate, and once the base has joined the whole run, ProcessTextLink measures it and makes the
 * offer.
 */
#include "engine/walk/VNCVCalcFirstOnTextLinksCallback.h"

#include "IDataTagTextAttr.h"
#include "docops/items/ItemGeometry.h"
#include "docops/items/TextReaders.h"
#include "records/settings/MergeModuleMode.h"

VNCVCalcFirstOnTextLinksCallback::VNCVCalcFirstOnTextLinksCallback(FirstOnTable* table) : table(table) {
    // A null table leaves status at 1, so BeginTextLink opens no run and ProcessTextLink never
    // dereferences it.
    status = table ? candidate.Status() : 1;
}

int16_t VNCVCalcFirstOnTextLinksCallback::BeginTextLink(ITextModel* /*story*/, IDataTagTextAttr* attribute) {
    if (!attribute || status != 0) return 0;
    // A tag keeps the product word of the mode that made it.
    if (!(attribute->GetText(1) == PMString(GetModeProductName(), PMString::kNoTranslate))) return 0;
    if (!attribute->GetData(&linkBytes)) return 0;
    return candidate.Parse(linkBytes.data(), static_cast<int32_t>(linkBytes.size())) ? 1 : 0;
}

int32_t VNCVCalcFirstOnTextLinksCallback::ProcessTextLink(ITextModel* story) {
    PMRect bounds;
    GetTextRangeBounds(story, linkStart, linkStart + linkLength, &bounds);
    if (bounds.Left() > bounds.Right()) return 0;  // nothing of it is composed
    // linkFrame was set by the base just before this call and supplies the coordinate space; a
    // failed conversion offers nothing but lets the scan go on.
    if (TransformItemRect(3, linkFrame, &bounds, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) return 0;
    candidate.Offer(*table, bounds);
    return 0;
}
