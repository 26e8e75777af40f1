// The rows of the tagger panel's list views: the five columns, each showing
// its current list in its order, and the tag list of the selection; and the
// frames that mark the active column.
#include "CEventHandler.h"
#include "CPMUnknown.h"
#include "IApplication.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "CTreeViewWidgetMgr.h"
#include "DVHostedWidgetView.h"
#include "GraphicsPort.h"
#include "IBoolData.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITreeViewTypeAhead.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"
#include "PlugInRegistration.h"
#include "TabulonIDs.h"
#include "panels/FlatTreeView.h"
#include "panels/IndexTaggerColumns.h"
#include "panels/IndexTaggerPanel.h"
#include "core/TaggerPanel.h"
#include "suite/ITabulonSuite.h"

namespace {

// Both list kinds build their rows from this one view resource, and both fill it through
// kRowTextWidget, so a change to the resource affects the five columns and the tag list alike.
constexpr RsrcID kTaggerRowView{253};

// The column a list view stands for, from its widget ID; -1 for none.
int32_t TaggerColumnOf(const IPMUnknown* boss) {
    // The widget ID alone identifies the column, so the list views must keep consecutive IDs from
    // kColumnListWidget in column order. For example, 0x13C73A gives 2, while 0x13C73D, the first
    // container, gives 5 and is turned into -1.
    InterfacePtr<const IControlView> view(boss, IID_ICONTROLVIEW);
    const int32_t column = view ? view->GetWidgetID().Get() - kColumnListWidget : -1;
    return column >= 0 && column < kTaggerColumnCount ? column : -1;
}

// The entry a column's row shows, or null.
const IndexListEntry* TaggerRowEntry(const IPMUnknown* boss, const NodeID& node) {
    const int32_t column = TaggerColumnOf(boss);
    if (column < 0) return nullptr;
    IndexTaggerPanelState& state = TaggerPanelState();
    // The list is looked up on each call, so a row follows whichever list is current for its
    // column. The returned pointer points into that list and must not be kept across a change to
    // it.
    const IndexList* list = state.data.GetCurrentLists()[column];
    if (!list) return nullptr;
    // A row number is a display position, not a list index: the column's order flag decides which
    // entry it maps to. Go through this function instead of indexing the list by row.
    const int32_t at = IndexListRowEntry(FlatTreeRow(node), static_cast<int32_t>(list->size()),
                                         state.descending[column]);
    return at < 0 ? nullptr : &(*list)[static_cast<std::size_t>(at)];
}

bool SetTaggerRowText(IControlView* widget, const PMString& text) { return SetRowCellText(widget, kRowTextWidget, text); }

class IndexTaggerTreeViewAdapter : public FlatTreeViewAdapter {
public:
    using FlatTreeViewAdapter::FlatTreeViewAdapter;

protected:
    int32_t RowCount() const override {
        // The order flag plays no part here, since it changes which entry a row shows but not how
        // many rows there are. A column without a current list has zero rows.
        const int32_t column = TaggerColumnOf(this);
        const IndexList* list = column < 0 ? nullptr : TaggerPanelState().data.GetCurrentLists()[column];
        return list ? static_cast<int32_t>(list->size()) : 0;
    }
};

class IndexTaggerTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit IndexTaggerTreeViewWidgetMgr(IPMUnknown* boss)
        : CTreeViewWidgetMgr(boss, PluginID{kTabulonPrefix}, kTaggerRowView, 2) {}
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        // A node whose row no longer maps to an entry returns false and leaves the widget's text
        // untouched.
        const IndexListEntry* entry = TaggerRowEntry(this, node);
        return entry && SetTaggerRowText(widget, IndexListRowText(*entry));
    }
};

// Type-ahead matches an entry's text, not its marker.
class IndexTaggerTreeViewTypeAhead : public CPMUnknown<ITreeViewTypeAhead> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTypeAheadText(const NodeID& node) const override {
        const IndexListEntry* entry = TaggerRowEntry(this, node);
        return entry ? entry->text : PMString();
    }
};

// Nothing is cached: each call asks the selection again and returns its own copy. The result is
// empty when there is no suite or the selection has no tags.
IndexTagList TaggerSelectionTags() {
    IndexTagList tags;
    InterfacePtr<ITabulonSuite> suite(QueryTabulonSelectionSuite());
    if (suite) suite->GetTags(tags);
    return tags;
}

class IndexTaggerEntryTreeViewAdapter : public FlatTreeViewAdapter {
public:
    using FlatTreeViewAdapter::FlatTreeViewAdapter;

protected:
    int32_t RowCount() const override { return static_cast<int32_t>(TaggerSelectionTags().size()); }
};

class IndexTaggerEntryTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit IndexTaggerEntryTreeViewWidgetMgr(IPMUnknown* boss)
        : CTreeViewWidgetMgr(boss, PluginID{kTabulonPrefix}, kTaggerRowView, 2) {}
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        const int32_t row = FlatTreeRow(node);
        const IndexTagList tags = TaggerSelectionTags();
        // The row count and this text come from separate reads of the selection, so a node can
        // outlive its tag. The check must stay ahead of the indexing below.
        if (row < 0 || row >= static_cast<int32_t>(tags.size())) return false;
        // The row passed on is zero-based; TagRowText does the numbering, so row 0 reads as 1.
        return SetTaggerRowText(widget, TagRowText(row, tags[static_cast<std::size_t>(row)]));
    }
};

// A column's frame: while hilited, a 2-point rectangle inset 2 points from
// the left, top and right edges and 10 from the bottom.
class SelectableBorderWidgetCV : public DVHostedWidgetView {
public:
    using DVHostedWidgetView::DVHostedWidgetView;
    void Draw(const WidgetDrawContext& context) override {
        InterfacePtr<IBoolData> hilite(this, IID_IBOOLDATA);
        GraphicsPort* port = context.port;
        // This test comes before Save so that an early return cannot leave the port's state saved
        // without a matching Restore.
        if (!port || !hilite || !hilite->Get()) return;
        port->Save();
        // Only the frame's width and height are used, so the rectangle is relative to the widget's
        // own origin. A frame 100 wide and 200 high gives left 2, top 2, right 98, bottom 190.
        const PMRect r(2, 2, context.frame.Width() - 2, context.frame.Height() - 10);
        port->MoveTo(PMPoint(r.Left(), r.Top()));
        port->LineTo(PMPoint(r.Right(), r.Top()));
        port->LineTo(PMPoint(r.Right(), r.Bottom()));
        port->LineTo(PMPoint(r.Left(), r.Bottom()));
        port->ClosePath();
        const PortColor stroke = PortColor::RGB(0.4, 0.6, 0.8);
        PortStroke style;
        style.weight = 2;
        port->PaintPath(nullptr, &stroke, &style);
        port->Restore();
    }
};

// The event handler sits on a list view, so the panel that holds all the columns is reached from
// the session through the panel manager.
InterfacePtr<IPanelControlData> TaggerPanelWidgets() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IPanelMgr> panels(app, IID_IPANELMGR);
    InterfacePtr<IControlView> view(panels ? panels->QueryPanelView(WidgetID{kIndexTaggerPanelWidget}) : nullptr);
    return InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
}

// A column list view's events: a press makes the column active, the arrows
// and Tab move between columns; the rest goes to the list view's own
// handler.
class IndexTaggerListBoxEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(const WidgetMouseEvent& e) override {
        const int32_t column = TaggerColumnOf(this);
        // A column without a current list is not made active, but its press is still forwarded
        // below.
        if (column >= 0 && TaggerPanelState().data.GetCurrentLists()[column]) {
            InterfacePtr<IPanelControlData> panel = TaggerPanelWidgets();
            // The value passed is the widget ID of the column's frame, not the bare column index.
            // Activation comes first, so the list view's own handler already runs with this column
            // active.
            SetActiveColumn(panel, kColumnFrameWidget + column, true);
        }
        return Own() && Own()->LButtonDn(e);
    }
    bool LButtonUp(const WidgetMouseEvent& e) override { return Own() && Own()->LButtonUp(e); }
    bool KeyDown(const WidgetKeyEvent& e) override {
        // Tab is consumed here so the list view's own handler never sees it; the column change
        // waits for the release in KeyUp. Arrow presses are still forwarded.
        if (e.key == kVirtualTabKey) return true;
        return Own() && Own()->KeyDown(e);
    }
    bool KeyUp(const WidgetKeyEvent& e) override {
        const bool shift = (e.modifiers & kShiftModifier) != 0;
        // Shift reverses Tab only: Shift+Tab moves back, while Shift+Right still moves forward.
        const bool forward = e.key == kVirtualRightArrowKey || (e.key == kVirtualTabKey && !shift);
        const bool back = e.key == kVirtualLeftArrowKey || (e.key == kVirtualTabKey && shift);
        if (forward || back) {
            InterfacePtr<IPanelControlData> panel = TaggerPanelWidgets();
            MoveActiveColumn(panel, forward);
        }
        // Every release counts as handled, whether or not it moved the column, and none is
        // forwarded to the own handler.
        return true;
    }

private:
    // The list view's own handler is a second event handler on the same object, under its own
    // interface ID. When it is absent, the forwarding methods return false.
    InterfacePtr<IEventHandler> Own() const { return InterfacePtr<IEventHandler>(this, PMIID{0x13C709}); }
};

}  // namespace

// The classes have internal linkage, so these registrations are what ties them to the IDs used
// elsewhere. These are implementation IDs, separate from widget IDs: 0x13C76A below is also the
// value of kColumnHeaderWidget.
REGISTER_IMPLEMENTATION(IndexTaggerListBoxEH, 0x13C76C);
REGISTER_IMPLEMENTATION(IndexTaggerTreeViewAdapter, 0x13C766);
REGISTER_IMPLEMENTATION(IndexTaggerTreeViewWidgetMgr, 0x13C767);
REGISTER_IMPLEMENTATION(IndexTaggerTreeViewTypeAhead, 0x13C768);
REGISTER_IMPLEMENTATION(IndexTaggerEntryTreeViewAdapter, 0x13C769);
REGISTER_IMPLEMENTATION(IndexTaggerEntryTreeViewWidgetMgr, 0x13C76A);
REGISTER_IMPLEMENTATION(SelectableBorderWidgetCV, 0x13C76B);
