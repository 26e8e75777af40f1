// A test plug-in of the host's interface drawing and interaction: a
// page-item adornment that draws a box over its item's top edge on screen
// only; two text adornments bound to the Corvane data-tag attribute class,
// drawn in priority order; two lists that drag (a link block, a row index)
// and drop-target helpers on page items and tables. Everything they are
// called with goes into the session's draw log.
#include <cstdio>

#include "CPMUnknown.h"
#include "AbstractTip.h"
#include "CDialogController.h"
#include "CEventHandler.h"
#include "CTreeViewWidgetMgr.h"
#include "DVHostedWidgetView.h"
#include "DragDrop.h"
#include "GlobalErrorCode.h"
#include "IAdornmentShape.h"
#include "IGraphicFrameData.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "IntNodeID.h"
#include "IGeometry.h"
#include "ISession.h"
#include "ITextAdornment.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestDrawingInterfaces.h"

namespace {

// Holds what the other classes record until Clear is called. The accessors hand out references to
// the live vectors, so writers append straight into them, and a reader's element references or
// iterators may not survive the next append or Clear.
class DrawLog : public CPMUnknown<ITestDrawLog> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<TestTextCall>& TextCalls() override { return calls_; }
    std::vector<std::string>& Lines() override { return lines_; }
    std::vector<std::vector<uint8_t>>& Blocks() override { return blocks_; }
    // All three lists are emptied together, so whatever is read afterwards comes from calls made
    // after this one.
    void Clear() override {
        calls_.clear();
        lines_.clear();
        blocks_.clear();
    }

private:
    std::vector<TestTextCall> calls_;
    std::vector<std::string> lines_;
    std::vector<std::vector<uint8_t>> blocks_;
};

// The log is looked up on the session at each call rather than kept, so the result can be null.
// Callers in this plug-in test it and then simply record nothing.
InterfacePtr<ITestDrawLog> Log() { return InterfacePtr<ITestDrawLog>(GetExecutionContextSession(), IID_ITESTDRAWLOG); }

void Note(const std::string& line) {
    if (auto log = Log()) log->Lines().push_back(line);
}

// The cast to unsigned prints a negative value as its bit pattern: -1 gives 0xFFFFFFFF. That is
// the longest result, 10 characters plus the terminator, so 16 bytes are enough.
std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(v));
    return text;
}

// A 20-point box standing on the item's top edge, from its left edge.
class FrameAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }
    // The call is logged before anything is decided, so draws for output, in another order or
    // without a port still leave a line although they paint nothing.
    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t order, int32_t flags) override {
        Note("frame draw " + Hex(flags));
        if (order != kAdornmentDrawOrderAfterContent || (flags & kDrawKindMask) != kDrawOnScreen || !data.port) return;
        // The painted bounds already begin 20 points above the item, so box.Top() + 20 is the
        // item's own top edge. With an item top of 100 the rectangle runs from 80 to 100 and the
        // text is placed at y 96.
        const PMRect box = GetPaintedBounds(item, ItemBounds(item), PMMatrix());
        const PortColor magenta = PortColor::RGB(1, 0, 1);
        data.port->MoveTo(PMPoint(box.Left(), box.Top()));
        data.port->LineTo(PMPoint(box.Right(), box.Top()));
        data.port->LineTo(PMPoint(box.Right(), box.Top() + 20));
        data.port->LineTo(PMPoint(box.Left(), box.Top() + 20));
        data.port->ClosePath();
        data.port->PaintPath(&magenta, nullptr, nullptr);
        data.port->DrawText("Nimbus Sans", 12, PortColor::RGB(0, 0, 0), PMPoint(box.Left(), box.Top() + 16), u"tag");
    }
    // The item's bounds grown 20 points upward.
    PMRect GetPaintedBounds(const UIDRef&, const PMRect& itemBounds, const PMMatrix&) override {
        // A smaller y is higher up: an item from 100 to 150 gets bounds from 80 to 150. Draw takes
        // its box from this result, so the 20 here and the 20 there have to change together.
        return PMRect(itemBounds.Left(), itemBounds.Top() - 20, itemBounds.Right(), itemBounds.Bottom());
    }
    void Attached(const UIDRef& item) override { Note("attached " + std::to_string(item.GetUID().Get())); }
    void Detached(const UIDRef& item) override { Note("detached " + std::to_string(item.GetUID().Get())); }

private:
    // An item without IGeometry gives a default rectangle instead of stopping the draw.
    static PMRect ItemBounds(const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        return geometry ? geometry->GetPathBoundingBox() : PMRect();
    }
};

// Text adornments: each logs its call and draws a 1-point line under the
// run, the underline at the baseline, the mark 2 points lower.
template <int kPriority>
class TextAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    // The sign of kPriority decides everything that differs between the adornments: a positive
    // value logs as "underline" with offset 1, any other as "mark" with offset 3. A further
    // instantiation would share one of those two names.
    PMReal GetDrawPriority() const override { return kPriority; }
    // Draw fills exactly this rectangle, so the reported and the painted ink agree. For a run at x
    // 10, y 100 and width 50, both adornments span 10 to 60 across; the underline covers 101 to
    // 102 down and the mark 103 to 104.
    PMRect GetInkBounds(const TextAdornmentRun& run) override {
        return PMRect(run.x, run.y + Offset(), run.x + run.width, run.y + Offset() + 1);
    }
    void Draw(const TextAdornmentRun& run, int32_t flags) override {
        TestTextCall call;
        call.adornment = kPriority > 0 ? "underline" : "mark";
        call.start = run.start;
        call.length = run.length;
        call.x = run.x, call.y = run.y, call.width = run.width;
        // The glyph, advance and matrix lists go into vectors the log entry owns, so the entry can
        // be read after the run is gone.
        call.glyphs = run.glyphs;
        call.advances = run.advances;
        call.matrices = run.matrices;
        call.flags = flags;
        call.attribute = run.attribute.Get();
        call.placedGlyphs = run.placedGlyphs;
        call.segmentTop = run.segmentTop, call.segmentHeight = run.segmentHeight;
        if (auto log = Log()) log->TextCalls().push_back(call);
        // This exit has to stay below the push into the log: an output call, or one without a
        // port, is recorded but paints nothing.
        if (!run.port || (flags & kDrawOutput)) return;
        const PMRect ink = GetInkBounds(run);
        const PortColor green = PortColor::RGB(0.06, 1, 0.06);
        run.port->MoveTo(PMPoint(ink.Left(), ink.Top()));
        run.port->LineTo(PMPoint(ink.Right(), ink.Top()));
        run.port->LineTo(PMPoint(ink.Right(), ink.Bottom()));
        run.port->LineTo(PMPoint(ink.Left(), ink.Bottom()));
        run.port->ClosePath();
        run.port->PaintPath(&green, nullptr, nullptr);
    }

private:
    static PMReal Offset() { return kPriority > 0 ? 1 : 3; }
};

// Drag and drop: the link list drags a 1,000-byte block made from its
// selected row; the reorder list drags its row index and takes rows back.
class BlockData : public CPMUnknown<ITestBlockData> {
public:
    using CPMUnknown::CPMUnknown;
    // Gives access to the stored bytes themselves: ListSource fills them through this reference
    // and BlockHandler empties them.
    std::vector<uint8_t>& Block() override { return block_; }

private:
    std::vector<uint8_t> block_;
};

template <uint32_t kFlavor>
class BlockHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    // The flavor is all that differs between the two handlers. The bytes are not kept here but in
    // the ITestBlockData reached from the same object.
    PMFlavor GetFlavor() const override { return kFlavor; }
    void Clear() override {
        InterfacePtr<ITestBlockData> data(this, IID_ITESTBLOCKDATA);
        if (data) data->Block().clear();
    }
    // A missing data interface counts as empty, which is why DoAddDragContent tests its data
    // pointer separately from this answer.
    bool IsEmpty() const override {
        InterfacePtr<ITestBlockData> data(this, IID_ITESTBLOCKDATA);
        return !data || data->Block().empty();
    }
};
using LinkHandler = BlockHandler<kTestLinkFlavor>;
using RowHandler = BlockHandler<kTestRowFlavor>;

// A list without a controller gives -1, which DoAddDragContent refuses like any other negative
// row.
int32_t SelectedRow(const IPMUnknown* list) {
    InterfacePtr<IListBoxController> rows(list, IID_ILISTBOXCONTROLLER);
    return rows ? rows->GetSelected() : -1;
}

template <bool kLink>
class ListSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    // Puts one item into the drag: it finds the selected row, asks the controller for an item of
    // the list's flavor, writes the bytes into that item's ITestBlockData and then announces the
    // flavor. With no row selected it returns before an item is added.
    bool DoAddDragContent(IDragDropController* controller) override {
        const int32_t row = SelectedRow(this);
        if (row < 0) return false;
        InterfacePtr<IPMUnknown> item(controller->AddDragItem(kLink ? kTestLinkFlavor : kTestRowFlavor));
        InterfacePtr<IDataExchangeHandler> handler(item, IID_IDATAEXCHANGEHANDLER);
        InterfacePtr<ITestBlockData> data(item, IID_ITESTBLOCKDATA);
        // A handler that still holds bytes ends the attempt here, so an earlier block is not
        // overwritten.
        if (!handler || !handler->IsEmpty() || !data) return false;
        if (kLink) {
            data->Block().resize(1000);
            // The pattern depends on the row, so a received block shows which row it came from.
            // The cast keeps the value modulo 256: for row 2 the bytes begin 2, 9, 16, and byte 37
            // is 259 + 2 = 261, stored as 5.
            for (std::size_t i = 0; i < 1000; ++i) data->Block()[i] = uint8_t(i * 7 + std::size_t(row));
        } else {
            // Row 3 becomes the bytes 3, 0, 0, 0; ReorderTarget reads only the first of them.
            data->Block() = {uint8_t(row), 0, 0, 0};
        }
        // The flavor is announced last, when the bytes are in place and no failure return is left.
        // Copy for links and move for rows are the same actions the drop targets below accept.
        controller->AddFlavor(kLink ? kTestLinkFlavor : kTestRowFlavor,
                              kLink ? DragDropAction::kCopy : DragDropAction::kMove);
        return true;
    }
};
using LinkListSource = ListSource<true>;
using RowSource = ListSource<false>;

// Returns a copy, so the caller's bytes do not depend on the drag item. An item without block data
// gives an empty vector, which ReorderTarget treats as a failure and LinkDropHelper logs as it is.
std::vector<uint8_t> DraggedBlock(IDragDropController* controller, uint32_t flavor) {
    InterfacePtr<IPMUnknown> item(controller->QueryDragItem(flavor));
    InterfacePtr<ITestBlockData> data(item, IID_ITESTBLOCKDATA);
    return data ? data->Block() : std::vector<uint8_t>();
}

class ReorderTarget : public CListBoxDragDropTarget {
public:
    using CListBoxDragDropTarget::CListBoxDragDropTarget;
    // Only the offered flavor counts, so a drag that offers just a link block is refused over this
    // list.
    DragDropResponse CouldAcceptTypes(IDragDropController* c) const override {
        return c->OffersFlavor(kTestRowFlavor) ? DragDropResponse::Accept(DragDropAction::kMove)
                                               : DragDropResponse::WontAccept();
    }
    int32_t ProcessDragDrop(IDragDropController* c, DragDropPhase phase) override {
        // Phases other than the drop succeed without reading data or logging, so one drop gives
        // one line.
        if (phase != DragDropPhase::kDrop) return kSuccess;
        const std::vector<uint8_t> row = DraggedBlock(c, kTestRowFlavor);
        // This check also guards row[0] below, which must not be read from an empty vector.
        if (row.empty()) return kFailure;
        // The drop is only noted, no rows are moved here. Dragging row 1 to the gap before row 3
        // logs "reorder 1 before 3".
        Note("reorder " + std::to_string(row[0]) + " before " + std::to_string(DropBeforeIndex(c)));
        return kSuccess;
    }
};

// Takes link blocks on page items (and, on the table boss, in cells).
template <bool kTable>
class LinkDropHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    DragDropResponse CouldAcceptTypes(IDragDropController* c) const override {
        return c->OffersFlavor(kTestLinkFlavor) ? DragDropResponse::Accept(DragDropAction::kCopy)
                                                : DragDropResponse::WontAccept();
    }
    // The table version answers without looking at the target. The item version gives 20735 for a
    // graphic frame with valid text content and 20733 for everything else, including an item that
    // has no IGraphicFrameData.
    CursorID ChooseCursor(IDragDropController* c) const override {
        if (kTable) return 20734;
        InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(c->GetTargetInfo().item));
        return frame && frame->GetTextContentUID().IsValid() ? 20735 : 20733;
    }
    int32_t ProcessDragDrop(IDragDropController* c, DragDropPhase phase) override {
        if (phase != DragDropPhase::kDrop) return kSuccess;
        // The target info says where the drop landed: the table version logs the cell's row and
        // column, the item version the item's UID.
        const DragDropTargetInfo& info = c->GetTargetInfo();
        if (kTable)
            Note("cell drop " + std::to_string(info.cell.row) + " " + std::to_string(info.cell.column));
        else
            Note("item drop " + std::to_string(info.item.GetUID().Get()));
        // The block is stored even when it is empty, so the entries in Blocks stay in step with
        // the "cell drop" and "item drop" lines.
        if (auto log = Log()) log->Blocks().push_back(DraggedBlock(c, kTestLinkFlavor));
        return kSuccess;
    }
};
using ItemDropHelper = LinkDropHelper<false>;
using CellDropHelper = LinkDropHelper<true>;

// Event handlers: one box handles its presses itself, the other falls back.
class HandledBoxEH : public DVHostedWidgetEH {
public:
    using DVHostedWidgetEH::DVHostedWidgetEH;
    // Returns true without calling the base class, so DVHostedWidgetEH's own press handling does
    // not run.
    bool LButtonDn(const WidgetMouseEvent&) override {
        Note("handled press");
        return true;
    }
};
class FallbackBoxEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    // The press is noted first and then passed to CEventHandler, whose answer is returned, so the
    // note does not claim the event.
    bool LButtonDn(const WidgetMouseEvent& e) override {
        Note("fallback press" + std::string(e.modifiers & kShiftModifier ? " with shift" : ""));
        return CEventHandler::LButtonDn(e);
    }
};

// A tree of five words whose handler wraps the tree view's own: it notes
// key releases of the arrows and Tab (with Shift) and the Tab press, and
// hands everything else to the own handler.
class WordTreeAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    using CPMUnknown::CPMUnknown;
    // Nodes are plain integers: -1 is the root and 0 to 4 are its children, used directly as
    // indexes into kTestTreeWords. The child count 5 also stands in GetNthChild and
    // ApplyNodeIDToWidget, so adding a word means changing all three.
    NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
    int32_t GetNumChildren(const NodeID& node) const override { return Value(node) == -1 ? 5 : 0; }
    // An index outside 0 to 4, or a parent other than the root, gives an empty NodeID.
    NodeID GetNthChild(const NodeID& node, int32_t index) const override {
        return Value(node) == -1 && index >= 0 && index < 5 ? IntNodeID::Create(index) : NodeID();
    }
    // An empty node or one of another type gives -2, which is neither the root nor a row. Such a
    // node therefore has no children and is turned down by ApplyNodeIDToWidget.
    static int32_t Value(const NodeID& node) {
        auto* n = dynamic_cast<const IntNodeID*>(node.Get());
        return n ? n->Get() : -2;
    }
};

class WordTreeWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit WordTreeWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, kTestDrawingPrefix, RsrcID{401}, 2) {}
    // Writes the node's word into the text cell found inside the row widget. False means that
    // nothing was set.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        const int32_t n = WordTreeAdapter::Value(node);
        InterfacePtr<IPanelControlData> cells(widget, IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(WidgetID{0x7E5332}) : nullptr,
                                            IID_ITEXTCONTROLDATA);
        // The range test keeps the array access below in bounds and also turns away the root,
        // whose value is -1.
        if (n < 0 || n >= 5 || !text) return false;
        text->SetString(PMString::FromUTF8(kTestTreeWords[n], nullptr, PMString::kNoTranslate));
        return true;
    }
};

class ListViewWrapperEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool LButtonDn(const WidgetMouseEvent& e) override { return Own() && Own()->LButtonDn(e); }
    bool LButtonUp(const WidgetMouseEvent& e) override { return Own() && Own()->LButtonUp(e); }
    // A Tab press is noted but still goes on to the tree view's own handler, unlike a Tab release,
    // which KeyUp keeps.
    bool KeyDown(const WidgetKeyEvent& e) override {
        if (e.key == kVirtualTabKey) Note("tab press");
        return Own() && Own()->KeyDown(e);
    }
    bool KeyUp(const WidgetKeyEvent& e) override {
        // Shift matters for Tab only; an arrow gets the same name with or without it. A null name
        // marks a key that is not logged.
        const char* name = e.key == kVirtualUpArrowKey     ? "up"
                           : e.key == kVirtualDownArrowKey ? "down"
                           : e.key == kVirtualLeftArrowKey ? "left"
                           : e.key == kVirtualRightArrowKey ? "right"
                           : e.key == kVirtualTabKey ? (e.modifiers & kShiftModifier ? "shift tab" : "tab")
                                                     : nullptr;
        // Unnamed keys go to the own handler. Named ones end here with true, so the own handler
        // does not see their release.
        if (!name) return Own() && Own()->KeyUp(e);
        Note(std::string("key up ") + name);
        return true;
    }

private:
    // Asks the same object for its second event handler, held under a private interface ID. When
    // there is none, the forwarding methods return false, leaving the event unhandled.
    InterfacePtr<IEventHandler> Own() const { return InterfacePtr<IEventHandler>(this, PMIID{0x7E5305}); }
};

class DataFileTip : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    // The text is the same at every point, and kNoTranslate keeps it out of translation.
    PMString GetTipText(const PMPoint&) override {
        return PMString("/data/records.txt (12 records)", PMString::kNoTranslate);
    }
};

// Fills its frame, moved to the origin and inset by 1, in RGB 0.4, 0.6, 0.8.
class BorderView : public DVHostedWidgetView {
public:
    using DVHostedWidgetView::DVHostedWidgetView;
    void Init() override { Note("border view init"); }
    void Draw(const WidgetDrawContext& c) override {
        if (!c.port) return;
        // Only the frame's size is used, not its position, so the path is in coordinates that
        // start at the view's corner. A frame 60 wide and 20 high gives a fill from (1, 1) to (59,
        // 19).
        const PMRect f(1, 1, c.frame.Width() - 1, c.frame.Height() - 1);
        const PortColor fill = PortColor::RGB(0.4, 0.6, 0.8);
        c.port->Save();
        c.port->MoveTo(PMPoint(f.Left(), f.Top()));
        c.port->LineTo(PMPoint(f.Right(), f.Top()));
        c.port->LineTo(PMPoint(f.Right(), f.Bottom()));
        c.port->LineTo(PMPoint(f.Left(), f.Bottom()));
        c.port->ClosePath();
        c.port->PaintPath(&fill, nullptr, nullptr);
        c.port->Restore();
    }
    void ReadWrite(IPMStream* stream) override { DVHostedWidgetView::ReadWrite(stream); }
};

// Fills the tree of the events dialog when it opens.
class EventsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // Reaches the tree through the dialog's panel data. If the panel or the tree widget is not
    // found, the dialog opens without a refresh and reports nothing.
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> widgets(this, IID_IPANELCONTROLDATA);
        InterfacePtr<ITreeViewController> tree(widgets ? widgets->FindWidget(kTestTreeWidget) : nullptr,
                                               IID_ITREEVIEWCONTROLLER);
        if (tree) tree->Refresh();
    }
};

using UnderlineAdornment = TextAdornment<5>;
using MarkAdornment = TextAdornment<-3>;

// No two classes share a number, and all numbers lie in the range of the plug-in's prefix. A
// template is registered once per instantiation, so each flavor or priority has its own entry.
REGISTER_IMPLEMENTATION(DrawLog, 0x7E5301);
REGISTER_IMPLEMENTATION(FrameAdornment, 0x7E5310);
REGISTER_IMPLEMENTATION(UnderlineAdornment, 0x7E5311);
REGISTER_IMPLEMENTATION(MarkAdornment, 0x7E5312);
REGISTER_IMPLEMENTATION(BlockData, 0x7E5302);
REGISTER_IMPLEMENTATION(LinkListSource, 0x7E5320);
REGISTER_IMPLEMENTATION(RowSource, 0x7E5321);
REGISTER_IMPLEMENTATION(ReorderTarget, 0x7E5322);
REGISTER_IMPLEMENTATION(LinkHandler, 0x7E5323);
REGISTER_IMPLEMENTATION(RowHandler, 0x7E5324);
REGISTER_IMPLEMENTATION(ItemDropHelper, 0x7E5325);
REGISTER_IMPLEMENTATION(CellDropHelper, 0x7E5326);
REGISTER_IMPLEMENTATION(HandledBoxEH, 0x7E5340);
REGISTER_IMPLEMENTATION(FallbackBoxEH, 0x7E5341);
REGISTER_IMPLEMENTATION(WordTreeAdapter, 0x7E5342);
REGISTER_IMPLEMENTATION(WordTreeWidgetMgr, 0x7E5343);
REGISTER_IMPLEMENTATION(ListViewWrapperEH, 0x7E5344);
REGISTER_IMPLEMENTATION(DataFileTip, 0x7E5345);
REGISTER_IMPLEMENTATION(BorderView, 0x7E5346);
REGISTER_IMPLEMENTATION(EventsDialogController, 0x7E5347);

}  // namespace

// The same value as kTestDrawingPrefix, which WordTreeWidgetMgr passes to its base class, so the
// two must stay equal.
DEFINE_PLUGIN("TestDrawing", 0x7E5300)
