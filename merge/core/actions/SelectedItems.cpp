/*
 * Reduces the current selection to page items for the menu actions. GetSelectedPageItems does the
 * work for both kinds of selection, and the One and First helpers narrow its answer to a single
 * reference. An empty UIDRef means no suitable item, so callers test its database before using it.
 */
#include "core/actions/SelectedItems.h"

#include "IActiveContext.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "docops/items/FramesAndStories.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr int16_t kTextSuite = 2, kFrameSuite = 5;

}  // namespace

IActiveContext* ActionContext(IActiveContext* given) {
    if (given) return given;
    // The session keeps its context; the pointer stays valid while it runs.
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    return context.get();
}

SelectedPageItems GetSelectedPageItems(IActiveContext* context) {
    SelectedPageItems selected;
    context = ActionContext(context);
    const int16_t kind = GetSelectionSuiteKind(context);
    if (kind == kFrameSuite) {
        // Set even when the list turns out empty, since it tells where the items came from and not
        // whether there are any.
        selected.fromFrameSuite = true;
        EngineStatus = GetSelectedFramesViaFrameSuite(context, &selected.items, 0);
    } else if (kind == kTextSuite) {
        int32_t start = -1, length = -1;
        UIDRef story;
        GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
        // A story left without a database is not asked for its frame.
        const UIDRef frame = story.GetDataBase() ? GetFirstFrameOfStory(story) : UIDRef();
        if (frame.GetDataBase() && frame.GetUID() != kInvalidUID) selected.items = UIDList(frame);
    }
    return selected;
}

UIDRef OneFrameSuiteItem(IActiveContext* context) {
    const SelectedPageItems selected = GetSelectedPageItems(context);
    // A text selection also yields one item, its story's first frame, so the count alone would not
    // tell the two apart.
    return selected.fromFrameSuite && selected.items.Length() == 1 ? selected.items.GetRef(0) : UIDRef();
}

bool IsTextFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return item.GetDataBase() && types && types->IsTextFrame(item);
}

UIDRef OneTextFrame(IActiveContext* context) {
    const SelectedPageItems selected = GetSelectedPageItems(context);
    // Two or more items give an empty reference, not the first of them.
    if (selected.items.Length() != 1) return UIDRef();
    const UIDRef frame = selected.items.GetRef(0);
    return IsTextFrameItem(frame) ? frame : UIDRef();
}

UIDRef FirstSelectedPageItem(IActiveContext* context) {
    const SelectedPageItems selected = GetSelectedPageItems(context);
    return selected.items.Length() > 0 ? selected.items.GetRef(0) : UIDRef();
}
