/*
 * Answers two bus queries about variable links: the link of a page item, and the text link at a
 * position in a story. Both empty the caller's outputs first, then decode the link into a local
 * record that owns an auxiliary-key handle, and copy texts out only after the decode succeeded.
 * Every return after that handle is made releases it. The helpers turn an item into its page
 * position and a text range into a string or pasteboard bounds.
 */
#include "engine/bus/in/links/LinkQueries.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IGeometry.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/bus/in/links/LinkedStory.h"
#include "docops/items/TextReaders.h"
#include "engine/bus/in/links/LinkFields.h"
#include "links/ItemVarLink.h"
#include "links/datatags/TextVarLinks.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"

namespace {

// The bounds options 1 to 4 are treated alike here: each asks for the bounds, and 0 leaves them at
// zero.
constexpr int32_t kHighestBoundsOption = 4;

void ClearText(uint8_t* out) {
    if (out) out[0] = 0;
}

// The link text before anything is known of the item's page.
void PutUnitLinkText(uint8_t* out) {
    // The buffer is length-prefixed, so a length byte of 1 and the digit make the text "0", which
    // pairs with the link type's starting value 0.
    if (!out) return;
    out[0] = 1;
    out[1] = '0';
}

// The item's link text and link type: the position of the document page it
// lies on, as text, and the index of that page's spread. An item on no
// document page leaves both as they are.
void PutItemPageInfo(const UIDRef& item, uint8_t* linkText, int32_t* linkType) {
    if (!linkText && !linkType) return;
    // Both start at -1, so a page index that the lookup leaves unwritten counts as no document
    // page.
    int32_t pageIndex = -1, spreadIndex = -1;
    PStr255 pageName{};
    GetItemLinkInfo(item, &pageIndex, &spreadIndex, pageName, nullptr, 1, 1, 1, nullptr);
    if (pageIndex < 0) return;
    // The length byte goes along with the text: for page "12" three bytes are copied. The longest
    // name takes 256 bytes, which is the whole output buffer.
    if (linkText) std::memcpy(linkText, pageName, pageName[0] + 1u);
    if (linkType) *linkType = spreadIndex;
}

// The text of the range as a new C-string block that passes to the caller; null when memory runs
// out.
char* RangeText(const ITextModel* story, int32_t start, int32_t end) {
    WideString text;
    GetStoryText(story, start, end, &text);
    return NewCString(PMString(text).GetPlatformString());
}

// The range's bounds in pasteboard coordinates, through the frame that
// shows its start.
bool RangePasteboardBounds(const ITextModel* story, int32_t start, int32_t end, PMRect* bounds) {
    PMRect inner;
    // The bounds come back in the frame's inner coordinates, so they need that frame's geometry to
    // reach the pasteboard. Without a frame there is no geometry, and the result is false with
    // `bounds` untouched.
    if (GetTextRangeBounds(story, start, end, &inner) != 0) return false;
    UIDRef frame;
    GetFrameOfTextIndex(story, start, &frame);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    if (!geometry) return false;
    *bounds = geometry->TransformInnerRectToPasteboard(inner);
    return true;
}

}  // namespace

// The outputs are emptied before the item is checked, so a caller that gets 1 finds empty texts, a
// null key pointer, "0" and zeros, not leftovers from an earlier call.
int16_t GetItemVarLink(const MergeBusCall& call) {
    LinkNameOutputs names{call.ArgAs<uint8_t>(2), call.ArgAs<uint8_t>(3), call.ArgAs<uint8_t>(4),
                          call.ArgAs<uint8_t>(5), call.ArgAs<uint8_t>(6),
                          {call.ArgAs<uint8_t>(7), call.ArgAs<uint8_t>(8), call.ArgAs<uint8_t>(9)}};
    names.Clear();
    char** auxKeys = call.ArgAs<char*>(10);
    if (auxKeys) *auxKeys = nullptr;
    PutUnitLinkText(call.ArgAs<uint8_t>(11));
    call.Put<int32_t>(12, 0);
    call.Put<uint8_t>(13, 0);

    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    if (!item || !item->GetDataBase() || !item->GetUID().IsValid()) return 1;
    dbLinkRec link{};
    link.auxKey = NewHandle(0);  // the decoder fills a list it is given
    const int16_t loaded = LoadVarLinkFromItem(*item, &link);
    // A link counts only when the call succeeded and the record's own load state is 0; either one
    // alone is not enough.
    if (loaded != 0 || link.loadState != 0) {
        ReleaseAuxiliaryKeys(link);
        return 1;
    }
    names.Fill(link);
    // The joined text is built from the record's list, so this must run before the list is
    // released below.
    if (auxKeys) *auxKeys = JoinAuxiliaryKeys(link.auxKey);
    PutItemPageInfo(*item, call.ArgAs<uint8_t>(11), call.ArgAs<int32_t>(12));
    call.Put<uint8_t>(13, link.lk);
    ReleaseAuxiliaryKeys(link);
    return 0;
}

int16_t GetSelectionLinkInfo(const MergeBusCall& call) {
    LinkNameOutputs names{call.ArgAs<uint8_t>(4), call.ArgAs<uint8_t>(5), call.ArgAs<uint8_t>(6),
                          call.ArgAs<uint8_t>(7), call.ArgAs<uint8_t>(8),
                          {call.ArgAs<uint8_t>(9), call.ArgAs<uint8_t>(10), call.ArgAs<uint8_t>(11)}};
    names.Clear();
    char** auxKeys = call.ArgAs<char*>(12);
    char** rangeText = call.ArgAs<char*>(13);
    if (auxKeys) *auxKeys = nullptr;
    if (rangeText) *rangeText = nullptr;
    PutUnitLinkText(call.ArgAs<uint8_t>(14));
    for (int k : {15, 16, 17}) call.Put<int32_t>(k, 0);
    call.Put<uint8_t>(18, 0);
    for (int k : {21, 22, 23, 24}) call.Put<PMReal>(k, 0);
    const int32_t boundsOption = call.ValueOf<int32_t>(20, 0);
    // The cast lets one comparison refuse both ends: -1 becomes 4294967295, which is above 4.
    if (static_cast<uint32_t>(boundsOption) > kHighestBoundsOption) return kBusSelectionOption;

    const UIDRef* ref = call.ArgAs<const UIDRef>(1);
    if (!ref) return 1;
    InterfacePtr<ITextModel> story = StoryOfBusReference(*ref, call.ValueOf<uint8_t>(19, 0) != 0);
    if (!story) return 1;
    const int32_t* position = call.ArgAs<const int32_t>(2);
    if (!position) return 1;
    // The story's last character is left out of the search. With a total length of 11 this is 10:
    // a link may be asked for at or after positions 0 to 9, or ending at 1 to 10.
    const int32_t lastCharacter = story->TotalLength() - 1;
    const bool endingAt = call.ValueOf<uint8_t>(3, 0) == 1;
    if (endingAt ? *position <= 0 || *position > lastCharacter : *position < 0 || *position >= lastCharacter)
        return 1;

    dbLinkRec link{};
    link.auxKey = NewHandle(0);
    int32_t tagStart = -1, tagLength = -1;
    const uint16_t read =
        endingAt ? GetPreviousTextVarLink(story.get(), *position, 0, &link, &tagStart, &tagLength)
                 : GetTextVarLinkAt(story.get(), *position, lastCharacter - *position, &link, &tagStart, &tagLength);
    // The link before a position must end there to be the one asked for.
    const bool found = read == 0 && link.loadState == 0 && tagStart >= 0 && tagLength > 0 &&
                       (!endingAt || tagStart + tagLength == *position);
    if (!found) {
        ReleaseAuxiliaryKeys(link);
        return 1;
    }
    const int32_t tagEnd = tagStart + tagLength;
    // The bounds come before any other result is written, so a failure here returns with all
    // outputs still in their emptied state. For example, a link starting at 5 with length 3 has
    // the range 5 to 8.
    if (boundsOption != 0) {
        PMRect bounds;
        if (!RangePasteboardBounds(story.get(), tagStart, tagEnd, &bounds)) {
            ReleaseAuxiliaryKeys(link);
            return kBusSelectionBounds;
        }
        call.Put<PMReal>(21, bounds.Left());
        call.Put<PMReal>(22, bounds.Top());
        call.Put<PMReal>(23, bounds.Right());
        call.Put<PMReal>(24, bounds.Bottom());
    }
    call.Put<int32_t>(16, tagStart);
    call.Put<int32_t>(17, tagEnd);
    names.Fill(link);
    if (auxKeys) *auxKeys = JoinAuxiliaryKeys(link.auxKey);
    if (rangeText) *rangeText = RangeText(story.get(), tagStart, tagEnd);
    // Text has no page of its own, so the frame that shows the link's first character stands in
    // for the item.
    UIDRef shownIn;
    GetFrameOfTextIndex(story.get(), tagStart, &shownIn);
    PutItemPageInfo(shownIn, call.ArgAs<uint8_t>(14), call.ArgAs<int32_t>(15));
    call.Put<uint8_t>(18, link.lk);
    ReleaseAuxiliaryKeys(link);
    return 0;
}
