// Tree views: rows built from the plug-in's adapter and widget manager, and
// their selection.
#include <algorithm>
#include <vector>

#include "CEventHandler.h"
#include "CPMUnknown.h"
#include "CTreeViewWidgetMgr.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewTypeAhead.h"
#include "ITreeViewWidgetMgr.h"
#include "PlugInRegistration.h"
#include "WidgetFactory.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

// A broken adapter must not hang the host: trees deeper than this, or with
// more rows, are cut.
constexpr int kMaxDepth = 64;
// Tested before each row is added. All levels fill the one rows_ vector, so once it is full the
// loops at the outer levels stop as well.
constexpr std::size_t kMaxRows = 1000000;

// Keeps the tree as one flat list in display order, a parent directly before its children. Row
// numbers hold only until the next Refresh, so selection calls take a NodeID and look the row up.
class TreeViewController : public CPMUnknown<ITreeViewController> {
public:
    using CPMUnknown::CPMUnknown;
    ~TreeViewController() override { DropRows(); }

    // The selection is saved as nodes first, because DropRows discards the flags and the rows may
    // be numbered differently afterwards. Without an adapter or widget manager the tree ends up
    // empty.
    void Refresh() override {
        const std::vector<NodeID> selected = GetSelectedItems();
        DropRows();
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWADAPTER);
        InterfacePtr<ITreeViewWidgetMgr> widgets(this, IID_ITREEVIEWWIDGETMGR);
        if (adapter && widgets) AddChildren(adapter, widgets, adapter->GetRootNode(), 0);
        // Sets the flags directly: Select would clear the other rows in a single-selection tree
        // and invalidate each time. Nodes that are gone drop out of the selection, and observers
        // are not told.
        for (const NodeID& node : selected)
            if (int32_t row = FindRow(node); row >= 0) rows_[row].selected = true;
        Invalidate(this);
    }
    int32_t GetRowCount() const override { return static_cast<int32_t>(rows_.size()); }
    NodeID GetRowNode(int32_t row) const override { return InRange(row) ? rows_[row].node : NodeID(); }
    IControlView* GetRowWidget(int32_t row) const override { return InRange(row) ? rows_[row].widget.get() : nullptr; }
    int32_t FindRow(const NodeID& node) const override {
        for (int32_t i = 0; i < GetRowCount(); ++i)
            if (rows_[i].node == node) return i;
        return -1;
    }

    // An unknown node leaves the old selection alone, since the lookup comes before the clearing.
    // A tree without a widget node counts as single-selection.
    void Select(const NodeID& node, bool notify) override {
        const int32_t row = FindRow(node);
        if (row < 0) return;
        IWidgetNode* self = NodeOf(this);
        if (!self || !self->GetMultipleSelection())
            for (Row& r : rows_) r.selected = false;
        rows_[row].selected = true;
        Changed(notify);
    }
    void Deselect(const NodeID& node, bool notify) override {
        const int32_t row = FindRow(node);
        if (row < 0) return;
        rows_[row].selected = false;
        Changed(notify);
    }
    void DeselectAll(bool notify) override {
        for (Row& r : rows_) r.selected = false;
        Changed(notify);
    }
    bool IsSelected(const NodeID& node) const override {
        const int32_t row = FindRow(node);
        return row >= 0 && rows_[row].selected;
    }
    // Nodes come in row order, not in the order they were selected, so front() is the topmost
    // selected row.
    std::vector<NodeID> GetSelectedItems() const override {
        std::vector<NodeID> out;
        for (const Row& r : rows_)
            if (r.selected) out.push_back(r.node);
        return out;
    }

private:
    struct Row {
        NodeID node;
        InterfacePtr<IControlView> widget;
        bool selected = false;
    };

    bool InRange(int32_t row) const { return row >= 0 && row < GetRowCount(); }

    void AddChildren(ITreeViewHierarchyAdapter* adapter, ITreeViewWidgetMgr* widgets, NodeID parent, int depth) {
        if (depth >= kMaxDepth) return;
        const int32_t count = adapter->GetNumChildren(parent);
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        // Skipping a node also skips its whole subtree, as the recursion is reached only after its
        // row is stored.
        for (int32_t i = 0; i < count && rows_.size() < kMaxRows; ++i) {
            NodeID node = adapter->GetNthChild(parent, i);
            if (!node.IsValid()) continue;
            InterfacePtr<IControlView> widget(widgets->CreateWidgetForNode(node));
            IWidgetNode* widgetNode = NodeOf(widget);
            // A widget that already has a parent is refused. If the manager hands out the same
            // widget twice, the second node gets no row.
            if (!widget || !widgetNode || widgetNode->GetParentBoss()) continue;
            widgetNode->SetParentBoss(self.get());
            widgets->ApplyNodeIDToWidget(node, widget);
            rows_.push_back({node, std::move(widget), false});
            AddChildren(adapter, widgets, rows_.back().node, depth + 1);  // copied: rows_ grows below
        }
    }

    // The parent links go first, while rows_ still holds the widgets; one kept alive elsewhere
    // then does not point back to this tree.
    void DropRows() {
        for (Row& r : rows_)
            if (IWidgetNode* node = NodeOf(r.widget)) node->SetParentBoss(nullptr);
        rows_.clear();
    }

    void Changed(bool notify) {
        Invalidate(this);
        if (notify) Broadcast(this, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER);
    }

    std::vector<Row> rows_;
};

// The tree view's own handler: the arrows move the selection by a row (and
// tell the tree's observers), typed characters select by type-ahead.
class TreeViewEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;

    bool KeyDown(const WidgetKeyEvent& e) override {
        InterfacePtr<ITreeViewController> tree(this, IID_ITREEVIEWCONTROLLER);
        if (!tree || tree->GetRowCount() == 0) return false;
        if (e.key == kVirtualUpArrowKey || e.key == kVirtualDownArrowKey) {
            typed_.clear();
            const std::vector<NodeID> selected = tree->GetSelectedItems();
            const int32_t at = selected.empty() ? -1 : tree->FindRow(selected.front());
            // With nothing selected, at is -1: down gives row 0, up gives the last row. With five
            // rows, down from row 4 gives 5, which the clamp brings back to 4.
            int32_t row = e.key == kVirtualDownArrowKey ? at + 1 : (at < 0 ? tree->GetRowCount() - 1 : at - 1);
            row = std::clamp(row, 0, tree->GetRowCount() - 1);
            tree->Select(tree->GetRowNode(row), true);
            return true;
        }
        if (e.key != kVirtualCharacter || e.character == 0) {
            typed_.clear();
            return false;
        }
        typed_.push_back(e.character);
        int32_t row = Match(tree, typed_);
        // When "ab" matches nothing, the search starts over with "b" alone. That "b" stays in
        // typed_ even if it fails too, and the next character is added to it.
        if (row < 0 && typed_.size() > 1) {
            typed_.assign(1, e.character);
            row = Match(tree, typed_);
        }
        if (row >= 0) tree->Select(tree->GetRowNode(row), true);
        return true;
    }

private:
    // The type-ahead interface decides if present, otherwise the first cell that holds text. A row
    // with neither gives an empty string, which no typed prefix matches.
    PMString RowText(ITreeViewController* tree, int32_t row) const {
        InterfacePtr<ITreeViewTypeAhead> typeAhead(this, IID_ITREEVIEWTYPEAHEAD);
        if (typeAhead) return typeAhead->GetTypeAheadText(tree->GetRowNode(row));
        InterfacePtr<IPanelControlData> cells(tree->GetRowWidget(row), IID_IPANELCONTROLDATA);
        for (int32_t i = 0; cells && i < cells->Length(); ++i) {
            InterfacePtr<ITextControlData> text(cells->GetWidget(i), IID_ITEXTCONTROLDATA);
            if (text) return text->GetString();
        }
        return PMString();
    }
    int32_t Match(ITreeViewController* tree, const std::u16string& typed) const {
        const PMString prefix(std::u16string_view(typed), PMString::kNoTranslate);
        for (int32_t row = 0; row < tree->GetRowCount(); ++row) {
            const PMString text = RowText(tree, row);
            // Shorter texts are passed over so that Substring is not asked for more characters
            // than there are.
            if (text.CharCount() < prefix.CharCount()) continue;
            if (text.Substring(0, prefix.CharCount()).Compare(false, prefix) == 0) return row;
        }
        return -1;
    }

    std::u16string typed_;
};

REGISTER_IMPLEMENTATION(TreeViewController, kTreeViewControllerImpl.Get());
REGISTER_IMPLEMENTATION(TreeViewEventHandler, kTreeViewEventHandlerImpl.Get());

}  // namespace
}  // namespace host::ui

IControlView* CreateRowWidget(PluginID plugIn, RsrcID id) { return host::ui::BuildElement(plugIn, id); }
