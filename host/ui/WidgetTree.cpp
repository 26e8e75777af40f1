// The widget tree: every widget's node, control view, parent link and, for
// panels, the widgets they hold.
#include <algorithm>
#include <vector>

#include "CPMUnknown.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "PlugInRegistration.h"
#include "WidgetNode.h"

namespace host::ui {

// QueryInterface adds a reference that is given back at once, so callers must not release the
// node.
IWidgetNode* NodeOf(const IPMUnknown* object) {
    if (!object) return nullptr;
    auto* node = static_cast<IWidgetNode*>(object->QueryInterface(IID_IWIDGETNODE));
    if (node) node->Release();  // the boss stays alive while the caller holds `object`
    return node;
}

// A widget without a subject has no observers to tell, and the call does nothing. The protocol
// carries the same number as the interface ID.
void Broadcast(const IPMUnknown* widget, MessageID change, PMIID protocol, IPMUnknown* changedBy) {
    InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
    if (subject) subject->Change(change, ProtocolID{protocol.Get()}, changedBy);
}

// Starts at the widget itself and climbs the parent links. For a button in a panel in a dialog the
// third step finds it. The reference from QueryInterface passes to the caller; the climb ends at a
// boss without a node or a parent.
IPMUnknown* QueryOwningDialog(const IPMUnknown* widget) {
    for (const IPMUnknown* at = widget; at;) {
        if (IPMUnknown* dialog = at->QueryInterface(IID_IDIALOG)) return dialog;
        IWidgetNode* node = NodeOf(at);
        at = node ? node->GetParentBoss() : nullptr;
    }
    return nullptr;
}

// Interfaces of one boss can have different addresses, but asking each for IID_IUNKNOWN gives one
// common pointer, which can be compared. Null equals nothing, not even another null.
bool SameObject(const IPMUnknown* a, const IPMUnknown* b) {
    if (!a || !b) return false;
    InterfacePtr<IPMUnknown> ba(a, IID_IUNKNOWN), bb(b, IID_IUNKNOWN);
    return ba.get() == bb.get();
}

void Invalidate(const IPMUnknown* widget) {
    InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
    if (view) view->Invalidate();
}

namespace {

class WidgetNode : public CPMUnknown<IWidgetNode> {
public:
    using CPMUnknown::CPMUnknown;

    WidgetKind GetKind() const override { return kind_; }
    void SetKind(WidgetKind kind) override { kind_ = kind; }
    PluginID GetResourcePlugIn() const override { return plugIn_; }
    void SetResourcePlugIn(PluginID plugIn) override { plugIn_ = plugIn; }
    IPMUnknown* GetParentBoss() const override { return parent_; }
    // Stores the bare pointer without a reference, so whoever takes the widget out of its panel
    // has to set this back to null, as RemoveWidget does.
    void SetParentBoss(IPMUnknown* parent) override { parent_ = parent; }
    bool IsShownHere() const override { return shown_; }
    void SetShownHere(bool shown) override { shown_ = shown; }
    bool GetMultipleSelection() const override { return multiple_; }
    void SetMultipleSelection(bool multiple) override { multiple_ = multiple; }

private:
    WidgetKind kind_ = WidgetKind::Panel;
    PluginID plugIn_;
    IPMUnknown* parent_ = nullptr;  // the parent owns this widget, never the reverse
    bool shown_ = true;
    bool multiple_ = false;
};

class ControlView : public CPMUnknown<IControlView> {
public:
    using CPMUnknown::CPMUnknown;

    WidgetID GetWidgetID() const override { return id_; }
    void SetWidgetID(WidgetID id) override { id_ = id; }

    // Changes only this widget's own flag; widgets inside it keep theirs and get them back in
    // effect when it is shown again. A redraw is counted even if the flag was already set that
    // way.
    void Show(bool doShow) override {
        if (IWidgetNode* node = NodeOf(this)) node->SetShownHere(doShow);
        Invalidate();
    }
    void Hide() override { Show(false); }
    // One hidden boss on the way up is enough: a shown button in a hidden panel isn't visible. The
    // climb ends without a hit at the top of the tree or at a boss that has no node.
    bool IsVisible() const override {
        for (const IPMUnknown* at = this; at;) {
            IWidgetNode* node = NodeOf(at);
            if (!node) break;
            if (!node->IsShownHere()) return false;
            at = node->GetParentBoss();
        }
        return true;
    }

    // Unlike visibility, this is the widget's own flag alone; the panels above it aren't asked.
    void Enable(bool doEnable, bool invalidate) override {
        enabled_ = doEnable;
        if (invalidate) Invalidate();
    }
    void Disable(bool invalidate) override { Enable(false, invalidate); }
    bool IsEnabled() const override { return enabled_; }

    PMRect GetFrame() const override { return frame_; }
    void SetFrame(const PMRect& frame, bool invalidate) override {
        frame_ = frame;
        if (invalidate) Invalidate();
    }
    int32_t GetFrameBinding() const override { return binding_; }
    void SetFrameBinding(int32_t binding) override { binding_ = binding; }

    RsrcID GetRsrcID() const override { return rsrc_; }
    void SetRsrcID(RsrcID id, bool invalidate) override {
        rsrc_ = id;
        if (invalidate) Invalidate();
    }

    // Nothing is painted here. Both calls raise the one counter, which GetRedrawCount reads.
    void Invalidate() override { ++redraws_; }
    void ForceRedraw() override { ++redraws_; }
    int32_t GetRedrawCount() const override { return redraws_; }

private:
    WidgetID id_;
    PMRect frame_;
    RsrcID rsrc_;
    int32_t binding_ = 0;
    int32_t redraws_ = 0;
    bool enabled_ = true;
};

class WidgetParent : public CPMUnknown<IWidgetParent> {
public:
    using CPMUnknown::CPMUnknown;

    IPMUnknown* GetParent() const override {
        IWidgetNode* node = NodeOf(this);
        return node ? node->GetParentBoss() : nullptr;
    }
    // Begins at the parent, so an interface on the widget itself isn't found. The result carries a
    // reference the caller must release, whereas GetParent gives none.
    IPMUnknown* QueryParentFor(PMIID iid) const override {
        for (IPMUnknown* at = GetParent(); at;) {
            if (IPMUnknown* found = at->QueryInterface(iid)) return found;
            IWidgetNode* node = NodeOf(at);
            at = node ? node->GetParentBoss() : nullptr;
        }
        return nullptr;
    }
};

class PanelControlData : public CPMUnknown<IPanelControlData> {
public:
    using CPMUnknown::CPMUnknown;
    // Somebody else may still hold a child, so the parent links are cleared before the panel goes;
    // otherwise they would point to a dead boss.
    ~PanelControlData() override { RemoveAllWidgets(); }

    int32_t Length() const override { return static_cast<int32_t>(widgets_.size()); }
    IControlView* GetWidget(int32_t index) const override {
        return index >= 0 && index < Length() ? widgets_[index].get() : nullptr;
    }
    // Compares bosses, so the answer doesn't depend on which of its interface pointers the caller
    // holds.
    int32_t GetIndex(const IControlView* widget) const override {
        for (int32_t i = 0; i < Length(); ++i)
            if (SameObject(widgets_[i].get(), widget)) return i;
        return -1;
    }
    // A depth of 1 looks at this panel's own widgets only, and each further level costs one. Own
    // widgets come before nested ones, and of equal IDs the first found wins. The result carries
    // no reference; the panel that holds the widget keeps it alive.
    IControlView* FindWidget(WidgetID id, int32_t depth) const override {
        if (depth < 1) return nullptr;
        for (const auto& w : widgets_)
            if (w->GetWidgetID() == id) return w.get();
        if (depth == 1) return nullptr;
        for (const auto& w : widgets_) {
            InterfacePtr<IPanelControlData> inner(w.get(), IID_IPANELCONTROLDATA);
            if (!inner) continue;
            if (IControlView* found = inner->FindWidget(id, depth - 1)) return found;
        }
        return nullptr;
    }

    bool AddWidget(IControlView* widget, int32_t index) override {
        IWidgetNode* node = NodeOf(widget);
        // Null, an object that is no widget and a widget that already has a parent are refused. To
        // move a widget, remove it from its old panel first.
        if (!node || node->GetParentBoss()) return false;
        // A panel never holds itself or a panel above it: the tree stays a tree.
        for (const IPMUnknown* at = this; at;) {
            // The first step compares the panel itself, the later ones the bosses above it.
            if (SameObject(at, widget)) return false;
            IWidgetNode* up = NodeOf(at);
            at = up ? up->GetParentBoss() : nullptr;
        }
        // The parent is stored as the boss's IID_IUNKNOWN pointer. `self` gives its reference back
        // at the end, so child and panel don't keep each other alive.
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        node->SetParentBoss(self.get());
        // `held` takes over a reference without adding one, so the panel's own is added here. The
        // caller's stays with the caller.
        widget->AddRef();
        InterfacePtr<IControlView> held(widget);
        // An index outside the list appends. With three widgets, index 1 puts the new one second
        // and index 3 puts it last.
        if (index < 0 || index >= Length()) widgets_.push_back(std::move(held));
        else widgets_.insert(widgets_.begin() + index, std::move(held));
        return true;
    }
    void RemoveWidget(int32_t index) override {
        if (index < 0 || index >= Length()) return;
        // This copy keeps the widget alive past the erase, so its parent link can still be
        // cleared. If the panel held the last reference, the widget goes when the copy does.
        InterfacePtr<IControlView> widget = widgets_[index];
        widgets_.erase(widgets_.begin() + index);
        if (IWidgetNode* node = NodeOf(widget.get())) node->SetParentBoss(nullptr);
    }
    // Works from the back, so no erase has to shift the widgets that remain.
    void RemoveAllWidgets() override {
        while (!widgets_.empty()) RemoveWidget(Length() - 1);
    }

private:
    // Each entry holds one reference, and the order here is the index order that callers see.
    std::vector<InterfacePtr<IControlView>> widgets_;
};

REGISTER_IMPLEMENTATION(WidgetNode, kWidgetNodeImpl.Get());
REGISTER_IMPLEMENTATION(ControlView, kControlViewImpl.Get());
REGISTER_IMPLEMENTATION(WidgetParent, kWidgetParentImpl.Get());
REGISTER_IMPLEMENTATION(PanelControlData, kPanelControlDataImpl.Get());

}  // namespace
}  // namespace host::ui
