// What a layout view selects: the session's selection, for the document
// the view shows.
#include "CPMUnknown.h"
#include "ILayoutControlData.h"
#include "ILayoutViewSelection.h"
#include "IScrollView.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

// Keeps no state: calls go to the session's ISelectionUtils after a check that the items or story
// belong to this view's document. DeselectAll makes no such check and clears the selection
// whichever document it is in.
class LayoutViewSelection : public CPMUnknown<ILayoutViewSelection> {
public:
    using CPMUnknown::CPMUnknown;

    void DeselectAll() override {
        if (InterfacePtr<ISelectionUtils> utils = Utils()) utils->DeselectAll();
    }
    bool SelectItems(const UIDList& items, ScrollChoice scroll) override {
        InterfacePtr<ISelectionUtils> utils = Utils();
        // Both databases can be null and would then compare equal, so the last test is needed to
        // refuse that case.
        if (!utils || items.GetDataBase() != ViewDB() || !items.GetDataBase()) return false;
        if (!utils->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0)) return false;
        // Only the first item is scrolled to, and a failed scroll does not change the result,
        // since the selection has already been made.
        if (scroll == kScrollIntoView) ScrollItemIntoView(items.GetRef(0));
        return true;
    }
    bool ScrollItemIntoView(const UIDRef& item) override {
        InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
        InterfacePtr<IScrollView> scroll(this, IID_ISCROLLVIEW);
        if (!transforms || !scroll || item.GetDataBase() != ViewDB() || !item.ExistsInDB()) return false;
        const PMRect r = transforms->GetItemBounds(item, CoordinateSpace::kPasteboard);
        // The target is the centre of the bounds: 100 to 300 across and 40 to 80 down gives (200,
        // 60).
        scroll->ScrollTo(PMPoint((r.Left() + r.Right()) / 2, (r.Top() + r.Bottom()) / 2));
        return true;
    }
    bool SelectTextRange(const UIDRef& story, int32_t start, int32_t length) override {
        InterfacePtr<ISelectionUtils> utils = Utils();
        return utils && story.GetDataBase() == ViewDB() && story.GetDataBase() &&
               utils->SelectTextRange(story, start, length);
    }

private:
    static InterfacePtr<ISelectionUtils> Utils() {
        return InterfacePtr<ISelectionUtils>(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    }
    // Null when the object has no layout control data, which makes the selecting and scrolling
    // methods return false.
    IDataBase* ViewDB() const {
        InterfacePtr<ILayoutControlData> view(this, IID_ILAYOUTCONTROLDATA);
        return view ? view->GetDocumentRef().GetDataBase() : nullptr;
    }
};

REGISTER_IMPLEMENTATION(LayoutViewSelection, kLayoutViewSelectionImpl.Get());

}  // namespace
}  // namespace host::ui
