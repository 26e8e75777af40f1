/*
 * Reduces the current selection to one text frame or to none. A layout selection supplies its
 * frames directly; a text selection is first traced from its start position to the frame that
 * shows it. Both ways end in the same checks, a list of exactly one item that is a text frame, and
 * the output stays null until they pass.
 */
#include "suites/SelectedBarcodeFrame.h"

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "IMultiColumnTextFrame.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "items/PageItemLists.h"
#include "suites/QDXMSuites.h"

namespace {

// The frame whose span of the story holds `position` (the last frame for
// text past them all).
UIDRef FrameShowingPosition(const UIDRef& story, int32_t position) {
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    if (!frames || frames->GetFrameCount() == 0) return UIDRef::gNull;
    IDataBase* db = story.GetDataBase();
    // Fallback for a story in which no frame offers the text interface.
    UID chosen = frames->GetNthFrameUID(0);
    for (int32_t n = 0; n < frames->GetFrameCount(); ++n) {
        InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(UIDRef(db, frames->GetNthFrameUID(n))));
        if (!text) continue;
        chosen = frames->GetNthFrameUID(n);
        // The end of a span is exclusive. With spans 0 to 100 and 100 to 150, position 100 fails
        // 100 < 100 and stops at the second frame.
        if (position < text->GetTextStart() + text->GetTextSpan()) break;
    }
    UIDList items(db);
    items.Append(chosen);
    NormalizeItemList(&items, 0);
    return items.Length() == 1 ? items.GetRef(0) : UIDRef::gNull;
}

}  // namespace

bool GetSelectedBarcodeFrame(UIDRef* frame, int16_t* tableFlag) {
    if (!frame) return false;
    *frame = UIDRef::gNull;
    UIDList items;
    // The frame suite wins whenever it exists, even if its list turns out empty; text is then not
    // tried.
    if (InterfacePtr<IQDXMSuiteFrame> frames(QueryQDXMSelectionSuite<IQDXMSuiteFrame>()); frames) {
        frames->GetSelectedFrames(items, false);
    } else if (InterfacePtr<IQDXMSuiteText> text(QueryQDXMSelectionSuite<IQDXMSuiteText>()); text) {
        int32_t start = 0, length = 0;
        UIDRef story;
        text->GetTextSelection(start, length, story);
        const UIDRef shown = story.ExistsInDB() ? FrameShowingPosition(story, start) : UIDRef::gNull;
        if (shown.ExistsInDB()) items = UIDList(shown);
        // Set before the frame checks, so it can be 1 even when the result is false.
        if (tableFlag && text->TextHoldsTable()) *tableFlag = 1;
    }
    if (items.Length() != 1) return false;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types || !types->IsTextFrame(items.GetRef(0))) return false;
    *frame = items.GetRef(0);
    return true;
}
