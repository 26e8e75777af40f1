/*
 * Drives one list box through host interfaces that are looked up again by owner and widget ID as
 * each operation needs them. Text reading, writing and searching reach an element's label through
 * FindElementChildWidget, which also does the index check. The state that changes between calls is
 * tags_: an element carries only a slot number, and the pointer is found through it. Sorting is a
 * series of single moves, and a move takes the element out, puts it back and attaches its tag
 * again.
 */
#include "dialogs/BNXListBoxHelper.h"

#include <algorithm>
#include <utility>

#include "HostConstants.h"
#include "IBoolData.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"

namespace {

constexpr int32_t kListSearchDepth = 9999;

// Elements come from one resource, so the same child ID recurs in each of them. The search
// therefore starts from the element's own panel data and not from the list box.
IControlView* ChildOf(IControlView* element, WidgetID child) {
    InterfacePtr<IPanelControlData> cells(element, IID_IPANELCONTROLDATA);
    return cells ? cells->FindWidget(child, kListSearchDepth) : nullptr;
}

}  // namespace

BNXListBoxHelper::BNXListBoxHelper(IPMUnknown* owner, uint32_t pluginID, uint32_t listBoxID, uint32_t thirdWidgetID)
    : owner_(owner), pluginID_(pluginID), listBoxID_(listBoxID), thirdWidgetID_(thirdWidgetID) {
    // Room for four tags to start with. SetElementTag adds half when the store is full, so a
    // capacity of 4 goes to 6, 9 and 13.
    tags_.reserve(4);
}

BNXListBoxHelper::~BNXListBoxHelper() = default;

IControlView* BNXListBoxHelper::FindListBox() const {
    InterfacePtr<IPanelControlData> panel(owner_, IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(WidgetID{listBoxID_}, kListSearchDepth) : nullptr;
}

int32_t BNXListBoxHelper::GetElementCount() const {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    return list ? list->Length() : 0;
}

void BNXListBoxHelper::AddElement(const PMString& text, WidgetID childText, int32_t index) {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list) return;
    InterfacePtr<IControlView> element(list->CreateElement());
    if (element) AddListElementWidget(element.get(), text, childText, index);
}

void BNXListBoxHelper::AddListElementWidget(IControlView* element, const PMString& text, WidgetID childText,
                                            int32_t index) {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list || !element) return;
    InterfacePtr<ITextControlData> label(ChildOf(element, childText), IID_ITEXTCONTROLDATA);
    // The text is set before the insertion, so the element enters the list already labelled. A
    // missing label is no error: the element is still inserted, without the text.
    if (label) label->SetString(text, true, false);
    if (index < 0 || index >= list->Length()) index = -1;
    list->Insert(element, index);
}

void BNXListBoxHelper::RemoveElementAt(int32_t index) {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    // The removed element's slot stays in tags_. Erasing it would shift the later slots and make
    // the numbers stored in other elements point to the wrong tags.
    if (!list || index < 0 || index >= list->Length()) return;
    list->Remove(index);
    RefreshList();
}

void BNXListBoxHelper::RemoveAllElements() {
    IControlView* listBox = FindListBox();
    InterfacePtr<IListControlData> list(listBox, IID_ILISTCONTROLDATA);
    // This also covers a missing list box, since a null widget yields no interface; listBox can be
    // used below without its own test.
    if (!list) return;
    list->Clear();
    listBox->Invalidate();
    RefreshList();
    // Emptied only after the elements are gone, because their stored slot numbers mean nothing
    // without this store.
    tags_.clear();
}

void BNXListBoxHelper::MoveElement(int32_t from, int32_t to, bool refresh) {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list || from < 0 || from >= list->Length()) return;
    // SortElements passes false here and does these steps once around its whole series of moves.
    if (refresh) {
        DeselectAll(false);
        SetListFlag(true);
    }
    // The element is held while it is out of the list.
    InterfacePtr<IControlView> element(list->GetElement(from), IID_ICONTROLVIEW);
    // Read before the removal, after which the index from names a different element or none.
    void* tag = GetElementTag(from);
    RemoveElementAt(from);
    // The target counts positions in the list without the element. Moving 0 to 2 in A B C D leaves
    // B C D, and inserting at 2 gives B C A D, so the element ends at exactly that index. A target
    // out of range becomes the end, and the adjusted value is also the one selected below.
    if (to < 0 || to >= list->Length()) to = list->Length();
    if (element && list->Insert(element.get(), to)) SetElementTag(tag, to);
    if (refresh) {
        SetListFlag(false);
        RefreshList();
        SelectElement(to, true);
    }
}

PMString BNXListBoxHelper::GetElementText(WidgetID childText, int32_t index) const {
    InterfacePtr<ITextControlData> label(FindElementChildWidget(index, childText), IID_ITEXTCONTROLDATA);
    return label ? label->GetString() : PMString();
}

int32_t BNXListBoxHelper::SetElementText(const PMString& text, WidgetID childText, int32_t index, bool unique) {
    InterfacePtr<IPanelControlData> panel(owner_, IID_IPANELCONTROLDATA);
    if (!panel) return -1;
    InterfacePtr<ITextControlData> label(FindElementChildWidget(index, childText), IID_ITEXTCONTROLDATA);
    if (!label) return -2;
    // All other elements are compared before anything is written. The element itself is left out,
    // so setting its present text again succeeds. An element without the child reads as empty and
    // so counts as a duplicate of an empty text.
    if (unique) {
        const int32_t count = GetElementCount();
        for (int32_t i = 0; i < count; ++i)
            if (i != index && GetElementText(childText, i) == text) return -3;
    }
    label->SetString(text);
    RefreshList();
    return 0;
}

IControlView* BNXListBoxHelper::FindElementChildWidget(int32_t index, WidgetID child) const {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list || index < 0 || index >= list->Length()) return nullptr;
    return ChildOf(list->GetElement(index), child);
}

int32_t BNXListBoxHelper::FindElementByText(WidgetID childText, const PMString& text) const {
    const int32_t count = GetElementCount();
    for (int32_t i = 0; i < count; ++i)
        if (GetElementText(childText, i) == text) return i;
    return -1;
}

// Unlike FindElementByText, the walk goes on after a match: for A B A and the text A this returns
// 2, the other 0.
int32_t BNXListBoxHelper::FindElementIndexByText(WidgetID childText, const PMString& text, bool notify) {
    int32_t found = -1;
    const int32_t count = GetElementCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<ITextControlData> label(FindElementChildWidget(i, childText), IID_ITEXTCONTROLDATA);
        if (!label) break;
        if (label->GetString() == text) {
            SelectElement(i, notify);
            found = i;
        }
    }
    return found;
}

int32_t BNXListBoxHelper::GetSelectedIndex() const {
    InterfacePtr<IListBoxController> controller(FindListBox(), IID_ILISTBOXCONTROLLER);
    return controller ? controller->GetSelected() : -1;
}

void BNXListBoxHelper::SelectElement(int32_t index, bool notify) {
    if (InterfacePtr<IListBoxController> controller{FindListBox(), IID_ILISTBOXCONTROLLER})
        controller->Select(index, true, notify);
}

void BNXListBoxHelper::DeselectAll(bool notify) {
    if (InterfacePtr<IListBoxController> controller{FindListBox(), IID_ILISTBOXCONTROLLER})
        controller->DeselectAll(true, notify);
}

// The element's integer data holds 32 bits, too few for a 64-bit pointer. It gets the slot number
// instead, and the pointer itself goes into tags_.
void BNXListBoxHelper::SetElementTag(void* tag, int32_t index) {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list || index < 0 || index >= list->Length()) return;
    InterfacePtr<IIntData> slot(list->GetElement(index), IID_IINTDATA);
    if (!slot) return;
    // The store grows by half when full.
    if (tags_.size() == tags_.capacity()) tags_.reserve(tags_.capacity() + std::max<std::size_t>(tags_.capacity() / 2, 1));
    tags_.push_back(tag);
    slot->Set(static_cast<int32_t>(tags_.size() - 1));
}

void* BNXListBoxHelper::GetElementTag(int32_t index) const {
    InterfacePtr<IListControlData> list(FindListBox(), IID_ILISTCONTROLDATA);
    if (!list || index < 0 || index >= list->Length()) return nullptr;
    InterfacePtr<IIntData> slot(list->GetElement(index), IID_IINTDATA);
    if (!slot) return nullptr;
    const int32_t at = slot->Get();
    // A number that is negative or beyond the store names no slot and reads as no tag.
    return at >= 0 && static_cast<std::size_t>(at) < tags_.size() ? tags_[static_cast<std::size_t>(at)] : nullptr;
}

void BNXListBoxHelper::SetElementChildRsrcID(RsrcID id, WidgetID child, int32_t index) {
    if (IControlView* widget = FindElementChildWidget(index, child)) widget->SetRsrcID(id);
}

void BNXListBoxHelper::SetListFlag(bool flag) {
    if (InterfacePtr<IBoolData> option{FindListBox(), IID_ILISTBOXOPTION}) option->Set(flag);
}

void BNXListBoxHelper::RefreshList() {
    if (InterfacePtr<IListBoxController> controller{FindListBox(), IID_ILISTBOXCONTROLLER}) controller->Refresh();
}

// Sorts a copy of the texts paired with their positions, then replays the result on the list as
// moves. For C A B the sorted pairs hold positions 1, 2, 0. Moving 1 to 0 gives A C B and turns
// C's position into 1; moving 2 to 1 gives A B C and turns it into 2, so the last step has nothing
// to do.
void BNXListBoxHelper::SortElements(WidgetID childText, bool ascending) {
    std::vector<std::pair<PMString, int32_t>> pairs;
    const int32_t count = GetElementCount();
    pairs.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) pairs.emplace_back(GetElementText(childText, i), i);
    // Descending order flips the test and does not reverse the result, so equal texts keep their
    // order in both directions.
    std::stable_sort(pairs.begin(), pairs.end(), [ascending](const auto& a, const auto& b) {
        const int32_t order = a.first.Compare(false, b.first);
        return ascending ? order < 0 : order > 0;
    });
    // This is a position, not an element: if C at 0 was selected in C A B, A is selected
    // afterwards. It must be read before the selection is cleared.
    const int32_t selected = GetSelectedIndex();
    DeselectAll(false);
    SetListFlag(true);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Positions below i are already final, so d is never less than i and each move goes
        // towards the front. That is why the correction below only ever adds one.
        const int32_t d = pairs[i].second;
        if (d == static_cast<int32_t>(i)) continue;
        MoveElement(d, static_cast<int32_t>(i), false);
        // The elements between i and d have moved down by one.
        for (std::size_t j = i + 1; j < pairs.size(); ++j)
            if (pairs[j].second < d) ++pairs[j].second;
    }
    SetListFlag(false);
    RefreshList();
    if (selected >= 0) SelectElement(selected, true);
}
