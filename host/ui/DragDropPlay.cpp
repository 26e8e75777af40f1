// Drag and drop: the session's drag controller, the hit tests, and a whole
// drag from a list row to its target as the headless driver plays it.
#include "DragDropPlay.h"

#include <vector>

#include "CPMUnknown.h"
#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "IDocumentLayer.h"
#include "IItemVisibility.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutViewTransform.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PlugInRegistration.h"
#include "WidgetNode.h"

// Walks up the parents, adding each one's left and top to all four edges, so the size never
// changes: a widget at 10,5 to 30,15 inside a panel at 100,200 comes out as 110,205 to 130,215.
// The walk stops at the first parent without a control view, and a null widget gives an empty
// rectangle.
PMRect WidgetFrameInSystem(const IControlView* widget) {
    if (!widget) return PMRect();
    PMRect frame = widget->GetFrame();
    // Frames stand in their parent's coordinates, up to the window.
    for (IPMUnknown* parent = host::ui::NodeOf(widget) ? host::ui::NodeOf(widget)->GetParentBoss() : nullptr; parent;) {
        InterfacePtr<IControlView> view(parent, IID_ICONTROLVIEW);
        if (!view) break;
        const PMRect p = view->GetFrame();
        frame = PMRect(frame.Left() + p.Left(), frame.Top() + p.Top(), frame.Right() + p.Left(), frame.Bottom() + p.Top());
        host::ui::IWidgetNode* node = host::ui::NodeOf(parent);
        parent = node ? node->GetParentBoss() : nullptr;
    }
    return frame;
}

namespace host::ui {
namespace {

// Holds the state of one drag at a time: the content, the flavors offered, the source and the
// target. PlayDrag fills it in stages, and End empties it.
class DragDropController : public CPMUnknown<IDragDropController> {
public:
    using CPMUnknown::CPMUnknown;

    // Creates an object of each class that has a data exchange handler until one reports the
    // wanted flavor, and clears that one before use. This does not offer the flavor to targets:
    // that takes a separate AddFlavor.
    IPMUnknown* AddDragItem(PMFlavor flavor) override {
        HostSession* session = HostSession::Current();
        if (!session) return nullptr;
        for (ClassID cls : session->Model().ClassesWithInterface(IID_IDATAEXCHANGEHANDLER)) {
            InterfacePtr<IDataExchangeHandler> handler(
                static_cast<IDataExchangeHandler*>(session->Model().CreateObject(cls, IID_IDATAEXCHANGEHANDLER)));
            if (!handler || handler->GetFlavor() != flavor) continue;
            handler->Clear();
            items_.push_back({flavor, InterfacePtr<IPMUnknown>(handler, IID_IUNKNOWN)});
            // The caller gets a reference of its own, apart from the one kept in items_.
            return handler->QueryInterface(IID_IUNKNOWN);
        }
        return nullptr;
    }
    // Keeps one entry per flavor: offering it again replaces the action but not its place in the
    // list.
    void AddFlavor(PMFlavor flavor, DragDropAction action) override {
        for (auto& f : flavors_)
            if (f.first == flavor) {
                f.second = action;
                return;
            }
        flavors_.emplace_back(flavor, action);
    }
    bool OffersFlavor(PMFlavor flavor) const override {
        for (const auto& f : flavors_)
            if (f.first == flavor) return true;
        return false;
    }
    // With two items of the same flavor, the one added first is returned.
    IPMUnknown* QueryDragItem(PMFlavor flavor) const override {
        for (const auto& item : items_)
            if (item.first == flavor && item.second) return item.second->QueryInterface(IID_IUNKNOWN);
        return nullptr;
    }
    IControlView* GetSourceWidget() const override { return source_; }
    const DragDropTargetInfo& GetTargetInfo() const override { return target_; }

    // The driver's side.
    void Begin(IControlView* source) {
        // Leftovers of an earlier drag must not mix with the new one.
        End();
        source_ = source;
    }
    void SetTarget(const DragDropTargetInfo& target) { target_ = target; }
    std::vector<PMFlavor> Flavors() const {
        std::vector<PMFlavor> out;
        for (const auto& f : flavors_) out.push_back(f.first);
        return out;
    }
    void End() {
        items_.clear();
        flavors_.clear();
        source_ = nullptr;
        target_ = DragDropTargetInfo();
    }

private:
    std::vector<std::pair<PMFlavor, InterfacePtr<IPMUnknown>>> items_;
    std::vector<std::pair<PMFlavor, DragDropAction>> flavors_;
    // A plain pointer that holds no reference, so the widget has to outlive the drag.
    IControlView* source_ = nullptr;
    DragDropTargetInfo target_;
};

// Ends the drag however the play ends.
struct DragScope {
    explicit DragScope(DragDropController* c) : controller(c) {}
    // The controller is used unchecked here, so the scope may only be built on one that is not
    // null.
    ~DragScope() { controller->End(); }
    DragDropController* controller;
};

// The targets under the point, in the order they are asked: the helpers
// on the table under a cell first, then those on the page item.
std::vector<InterfacePtr<IDragDropTarget>> HelpersFor(const DragDropTargetInfo& info) {
    std::vector<InterfacePtr<IDragDropTarget>> out;
    HostSession* session = HostSession::Current();
    if (!session) return out;
    // Without a cell the first entry is gNull, which the existence test skips. Over a cell, the
    // same helper can be listed twice, once for the table and once for the item.
    for (const UIDRef& boss : {info.overCell ? info.cell.table : UIDRef::gNull, info.item}) {
        if (!boss.ExistsInDB()) continue;
        for (PMIID iid : session->Model().DropTargetHelpers()) {
            InterfacePtr<IDragDropTarget> helper(InstantiateAs<IDragDropTarget>(boss, iid));
            if (helper) out.push_back(std::move(helper));
        }
    }
    return out;
}

const char* ResponseName(const DragDropResponse& r) {
    if (!r.accept) return "won't accept";
    return r.action == DragDropAction::kMove ? "move" : "copy";
}

}  // namespace

// Works in pasteboard coordinates: the window point is converted once and every item's box is
// mapped to meet it. Gives gNull when an interface, the database or the current page is lacking.
UIDRef ItemUnderPoint(const IPMUnknown* layoutView, const PMPoint& windowPoint) {
    InterfacePtr<ILayoutControlData> control(layoutView, IID_ILAYOUTCONTROLDATA);
    InterfacePtr<ILayoutCurrentPage> current(layoutView, IID_ILAYOUTCURRENTPAGE);
    InterfacePtr<ILayoutViewTransform> transform(layoutView, IID_ILAYOUTVIEWTRANSFORM);
    if (!control || !current || !transform) return UIDRef::gNull;
    IDataBase* db = control->GetDocumentRef().GetDataBase();
    if (!db || !current->GetCurrentPageUID().IsValid()) return UIDRef::gNull;
    const UID spread = layout::SpreadOf(db, current->GetCurrentPageUID());
    const PMPoint p = transform->WindowToPasteboard(windowPoint);
    UID found;
    // Drawn back to front: the last that holds the point is on top.
    for (UID spreadLayer : layout::SpreadLayersOf(db, spread)) {
        InterfacePtr<IDocumentLayer> layer(
            InstantiateAs<IDocumentLayer>(UIDRef(db, layout::DocLayerOf(db, spreadLayer))));
        // A spread layer whose document layer can't be obtained counts as visible.
        if (layer && !layer->IsVisible()) continue;
        for (UID item : layout::LayerItems(db, spreadLayer)) {
            if (layout::IsPage(db, item) || !layout::IsPageItem(db, item)) continue;
            InterfacePtr<IItemVisibility> visibility(InstantiateAs<IItemVisibility>(UIDRef(db, item)));
            if (visibility && visibility->IsHidden()) continue;
            const PMRect r = layout::MapRect(layout::InnerToPasteboard(db, item), layout::PathBox(db, item));
            // The test is against the box, not the path itself, and its edges count as inside. A
            // later hit overwrites an earlier one, so the loops must run to the end.
            if (p.X() >= r.Left() && p.X() <= r.Right() && p.Y() >= r.Top() && p.Y() <= r.Bottom()) found = item;
        }
    }
    return found.IsValid() ? UIDRef(db, found) : UIDRef::gNull;
}

// Rows of height 20 have their middles at 10, 30 and 50: y 9 gives 0, y 10 gives 1, and y 55 gives
// 3, after the last row. A widget without list data gives -1.
int32_t DropBeforeIndex(const IControlView* list, PMReal y) {
    InterfacePtr<IListControlData> rows(list, IID_ILISTCONTROLDATA);
    if (!rows) return -1;
    PMReal top = 0;
    for (int32_t i = 0; i < rows->Length(); ++i) {
        const PMReal height = rows->GetElement(i) ? rows->GetElement(i)->GetFrame().Height() : 0;
        if (y < top + height / 2) return i;
        top += height;
    }
    return rows->Length();
}

// Plays the drag in order: select the row, ask the source, collect its content, find the targets,
// then ask them one by one. A source that declines leaves `started` false and `problem` empty;
// `problem` is set only when the controller or the source interface is lacking.
DragOutcome PlayDrag(const DragRequest& request) {
    DragOutcome out;
    InterfacePtr<IDragDropController> iface(GetExecutionContextSession(), IID_IDRAGDROPCONTROLLER);
    // The cast is unchecked: it relies on the session's controller being the class registered in
    // this file, whose Begin, SetTarget and End the interface lacks.
    auto* controller = static_cast<DragDropController*>(iface.get());
    InterfacePtr<IDragDropSource> source(request.source, IID_IDRAGDROPSOURCE);
    if (!controller || !source) {
        out.problem = "the widget is no drag source";
        return out;
    }
    InterfacePtr<IListBoxController> rows(request.source, IID_ILISTBOXCONTROLLER);
    if (rows && request.row >= 0) rows->Select(request.row);
    // Stands after the null check because its destructor uses the controller. From here on every
    // return clears the drag.
    DragScope scope(controller);
    controller->Begin(request.source);
    // The press stands in the middle of the row.
    PMReal y = 0;
    InterfacePtr<IListControlData> elements(request.source, IID_ILISTCONTROLDATA);
    // With heights 20 and 30, row 1 gives 20 + 15 = 35. A row past the end gives the full height
    // of the list, and a negative one gives 0.
    for (int32_t i = 0; elements && i <= request.row && i < elements->Length(); ++i) {
        const PMReal h = elements->GetElement(i) ? elements->GetElement(i)->GetFrame().Height() : 0;
        y += i < request.row ? h : h / 2;
    }
    if (!source->WillDrag(PMPoint(0, y))) return out;
    out.outline = source->DoMakeDragOutlineRegion();
    if (!source->DoAddDragContent(controller)) return out;
    out.started = true;
    // Copied now, since the scope empties the controller on return.
    out.flavors = controller->Flavors();

    DragDropTargetInfo info;
    std::vector<InterfacePtr<IDragDropTarget>> targets;
    // A target list wins when the request names a view as well. Its point is in the list's own
    // coordinates, and no item or cell is looked up.
    if (request.targetList) {
        info.view = request.targetList;
        info.windowPoint = PMPoint(0, request.listY);
        info.dropBefore = DropBeforeIndex(request.targetList, request.listY);
        InterfacePtr<IDragDropTarget> target(request.targetList, IID_IDRAGDROPTARGET);
        if (target) targets.push_back(std::move(target));
    } else if (request.view) {
        InterfacePtr<ILayoutViewTransform> transform(request.view, IID_ILAYOUTVIEWTRANSFORM);
        info.view = request.view;
        info.windowPoint = request.windowPoint;
        info.pasteboardPoint = transform ? transform->WindowToPasteboard(request.windowPoint) : request.windowPoint;
        info.item = ItemUnderPoint(request.view, request.windowPoint);
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        if (info.item.ExistsInDB() && tables)
            info.overCell = tables->GetCellAtPoint(info.item, info.pasteboardPoint, &info.cell);
        // Has to follow the cell lookup, which decides whether the table's helpers are asked
        // first.
        targets = HelpersFor(info);
    }
    // Targets are handed only the controller, so the target info must be in it before the first
    // question.
    controller->SetTarget(info);
    out.target = info;
    out.response = "won't accept";
    for (const auto& target : targets) {
        const DragDropResponse response = target->CouldAcceptTypes(controller);
        // A refusal passes the drag to the next target. The first to accept ends the search, even
        // if its drop then fails.
        if (!response.accept) continue;
        out.accepted = true;
        out.response = ResponseName(response);
        out.enterCursor = target->EnterTargetCursor(controller);
        out.withinCursor = target->WithinTargetCursor(controller);
        out.dragCursor = source->GetDragCursor(static_cast<int32_t>(response.action));
        // Tracking moves before the drop: a target acts on the drop only.
        target->ProcessDragDrop(controller, DragDropPhase::kTrack);
        out.dropResult = target->ProcessDragDrop(controller, DragDropPhase::kDrop);
        out.dropped = out.dropResult == kSuccess;
        // A failed drop is reported through dropResult; the global error is cleared so that it
        // does not linger into later work.
        if (!out.dropped) ClearGlobalErrorCode();
        break;
    }
    if (!out.accepted) out.enterCursor = out.withinCursor = kWontAcceptCursor;
    return out;
}

REGISTER_IMPLEMENTATION(DragDropController, kDragDropControllerImpl.Get());

}  // namespace host::ui
