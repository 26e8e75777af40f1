// List boxes: their element widgets, the selection and where new elements
// come from.
#include <algorithm>
#include <vector>

#include "CPMUnknown.h"
#include "IControlView.h"
#include "IListBoxAttributes.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "PlugInRegistration.h"
#include "WidgetData.h"
#include "WidgetFactory.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

// Holds the elements and their order, while ListBoxController holds one selected flag per element
// at the same index. Insert, Remove and Clear therefore report to the controller through
// ListBoxState; a new way of changing elements_ must do the same, or the flags would belong to the
// wrong elements.
class ListControlData : public CPMUnknown<IListControlData> {
public:
    using CPMUnknown::CPMUnknown;
    // An element may outlive the list if someone else holds a reference, so its link to this
    // parent is cleared first.
    ~ListControlData() override {
        for (auto& e : elements_)
            if (IWidgetNode* node = NodeOf(e.get())) node->SetParentBoss(nullptr);
    }

    int32_t Length() const override { return static_cast<int32_t>(elements_.size()); }
    IControlView* GetElement(int32_t index) const override {
        return index >= 0 && index < Length() ? elements_[index].get() : nullptr;
    }
    // Compares objects and not pointer values, since two interface pointers to one object need not
    // be equal. An element that isn't in the list gives -1.
    int32_t GetIndex(const IControlView* element) const override {
        for (int32_t i = 0; i < Length(); ++i)
            if (SameObject(elements_[i].get(), element)) return i;
        return -1;
    }
    bool Insert(IControlView* element, int32_t index) override {
        IWidgetNode* node = NodeOf(element);
        // An element must be a widget without a parent, so it can't be in two lists or twice in
        // one, and a list can't contain itself.
        if (!node || node->GetParentBoss() || SameObject(element, this)) return false;
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        node->SetParentBoss(self.get());
        // The InterfacePtr below takes over a reference without adding one, so the list's own is
        // added first. Without it, dropping the element would release the caller's reference.
        element->AddRef();
        InterfacePtr<IControlView> held(element);
        // An index out of range means append: with three elements, -1 and 9 both become 3. The
        // corrected index also goes to the controller.
        if (index < 0 || index >= Length()) index = Length();
        elements_.insert(elements_.begin() + index, std::move(held));
        if (ListBoxState* state = State()) state->ElementInserted(index);
        Invalidate(this);
        return true;
    }
    void Remove(int32_t index) override {
        if (index < 0 || index >= Length()) return;
        // This reference keeps the element alive past the erase, so that its parent link can still
        // be cleared.
        InterfacePtr<IControlView> element = elements_[index];
        elements_.erase(elements_.begin() + index);
        if (IWidgetNode* node = NodeOf(element.get())) node->SetParentBoss(nullptr);
        if (ListBoxState* state = State()) state->ElementRemoved(index);
        Invalidate(this);
    }
    void Clear() override {
        while (!elements_.empty()) {
            InterfacePtr<IControlView> element = elements_.back();
            elements_.pop_back();
            if (IWidgetNode* node = NodeOf(element.get())) node->SetParentBoss(nullptr);
        }
        // The controller is told once, after the loop, and drops all its flags together.
        if (ListBoxState* state = State()) state->ElementsCleared();
        Invalidate(this);
    }
    // Builds an element from the list's attributes but doesn't add it; that takes a separate
    // Insert. Without a valid element resource the result is null.
    IControlView* CreateElement() const override {
        InterfacePtr<IListBoxAttributes> attributes(this, IID_ILISTBOXATTRIBUTES);
        if (!attributes || !attributes->GetElementRsrcID().IsValid()) return nullptr;
        return BuildElement(attributes->GetElementPlugIn(), attributes->GetElementRsrcID());
    }

private:
    // The controller is another interface of the same list box. The cast crosses from it to
    // ListBoxState and gives null for a controller that doesn't implement that, so callers test
    // the result.
    ListBoxState* State() const {
        InterfacePtr<IListBoxController> controller(this, IID_ILISTBOXCONTROLLER);
        return dynamic_cast<ListBoxState*>(controller.get());
    }

    std::vector<InterfacePtr<IControlView>> elements_;
};

class ListBoxController : public CPMUnknown<IListBoxController>, public ListBoxState {
public:
    using CPMUnknown::CPMUnknown;

    // With several elements selected this is the lowest index; with none it is -1.
    int32_t GetSelected() const override {
        auto it = std::find(selected_.begin(), selected_.end(), true);
        return it == selected_.end() ? -1 : static_cast<int32_t>(it - selected_.begin());
    }
    std::vector<int32_t> GetSelectedItems() const override {
        std::vector<int32_t> out;
        for (std::size_t i = 0; i < selected_.size(); ++i)
            if (selected_[i]) out.push_back(static_cast<int32_t>(i));
        return out;
    }
    bool IsSelected(int32_t index) const override { return InRange(index) && selected_[index]; }
    void Select(int32_t index, bool invalidate, bool notify) override {
        if (!InRange(index)) return;
        // In a single-selection list the old choice goes first, so at most the new element stays
        // selected.
        if (!IsMultipleSelection()) std::fill(selected_.begin(), selected_.end(), false);
        selected_[index] = true;
        Changed(invalidate, notify);
    }
    void Deselect(int32_t index, bool invalidate, bool notify) override {
        if (!InRange(index)) return;
        selected_[index] = false;
        Changed(invalidate, notify);
    }
    void DeselectAll(bool invalidate, bool notify) override {
        std::fill(selected_.begin(), selected_.end(), false);
        Changed(invalidate, notify);
    }
    // Read from the widget node on each call. Without a node the list counts as single-selection.
    bool IsMultipleSelection() const override {
        IWidgetNode* node = NodeOf(this);
        return node && node->GetMultipleSelection();
    }
    void SuspendDrawing() override { ++suspended_; }
    void ResumeDrawing() override {
        // Suspensions nest: after two calls to SuspendDrawing only the second ResumeDrawing
        // repaints, which makes up for whatever was held back. A surplus call does nothing.
        if (suspended_ > 0 && --suspended_ == 0) Invalidate(this);
    }
    void Refresh() override {
        if (suspended_ == 0) Invalidate(this);
    }

    // A new element starts unselected and later flags move up, so the selection stays with its
    // element: flags 0,1 with an insert at 0 become 0,0,1. No selection message is sent.
    void ElementInserted(int32_t index) override { selected_.insert(selected_.begin() + index, false); }
    void ElementRemoved(int32_t index) override { selected_.erase(selected_.begin() + index); }
    void ElementsCleared() override { selected_.clear(); }

private:
    bool InRange(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(selected_.size()); }
    void Changed(bool invalidate, bool notify) {
        // Suspension holds back only the repaint; the message below still goes out.
        if (invalidate && suspended_ == 0) Invalidate(this);
        // The message is sent under the list data's interface ID, not the controller's, so
        // observers must attach with that one.
        if (notify) Broadcast(this, kListSelectionChangedMessage, IID_ILISTCONTROLDATA);
    }

    std::vector<bool> selected_;
    int32_t suspended_ = 0;
};

class ListBoxAttributes : public CPMUnknown<IListBoxAttributes> {
public:
    using CPMUnknown::CPMUnknown;

    RsrcID GetElementRsrcID() const override { return element_; }
    void SetElementRsrcID(RsrcID id) override { element_ = id; }
    PluginID GetElementPlugIn() const override {
        // A plug-in set explicitly wins; otherwise the element resource is taken from the plug-in
        // that the list's own resource came from.
        if (plugIn_.IsValid()) return plugIn_;
        IWidgetNode* node = NodeOf(this);
        return node ? node->GetResourcePlugIn() : PluginID{};
    }
    void SetElementPlugIn(PluginID plugIn) override { plugIn_ = plugIn; }

private:
    RsrcID element_;
    PluginID plugIn_;
};

REGISTER_IMPLEMENTATION(ListControlData, kListControlDataImpl.Get());
REGISTER_IMPLEMENTATION(ListBoxController, kListBoxControllerImpl.Get());
REGISTER_IMPLEMENTATION(ListBoxAttributes, kListBoxAttributesImpl.Get());

}  // namespace
}  // namespace host::ui
