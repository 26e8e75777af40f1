/*
 * Takes the mark off each text link and writes the tag around its text instead. BeginTextLink
 * picks the links by the strict test, and ProcessTextLink rewrites one and then moves the walk's
 * shared position and range end by the characters added.
 */
#include "engine/convert/VNCVConvertLinksToTagsCallback.h"

#include <utility>

#include "docops/text/TextRanges.h"
#include "links/texttags/TextTagWriter.h"
#include "records/settings/MergeModuleMode.h"

VNCVConvertLinksToTagsCallback::VNCVConvertLinksToTagsCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false) {
    // When the base has already failed, spare stays null and the destructor has nothing to dispose
    // of.
    if (status != 0) return;
    // Its second work handle; without it the callback is not usable.
    spare = NewHandle(0);
    if (!spare) status = 1;
}

VNCVConvertLinksToTagsCallback::~VNCVConvertLinksToTagsCallback() {
    if (spare) DisposeHandle(spare);
}

int16_t VNCVConvertLinksToTagsCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kStrict);
}

int32_t VNCVConvertLinksToTagsCallback::ProcessTextLink(ITextModel* story) {
    const int32_t text = linkLength - linkEndsThread;
    RemoveTextAttribute(story, linkStart, text, {GetModeOwnerClassID()});
    int32_t opener = 0, closer = 0;
    const int32_t result = WriteLinkAsTextTag(story, linkStart, text, &linkRec, &opener, &closer);
    rangeEnd += opener + closer;
    // Goes on behind the closer, so the new tag is not walked again. A link at 100 with 10
    // characters, an opener of 20 and a closer of 4 gives 134, and rangeEnd grows by 24.
    position = linkStart + linkLength + opener + closer;
    return result;
}
