// Drag and drop: a drag source on a widget puts data exchange items of
// flavours into the drag; a drop target (a widget's, or a flavour helper on
// the boss of the page item or table under the pointer) accepts the
// flavours it understands, chooses its cursor and takes the drop.
//
// - A data exchange item is an object of the handler class of its flavour
//   (a class with IDataExchangeHandler answering that flavour), where the
//   plug-in keeps the item's data on an interface of its own. The
//   controller makes it, cleared, when the source asks for one.
// - Flavour helpers sit on their target's boss (page items, tables) under
//   an interface ID of their own, which the plug-in lists in its resources
//   ("dropTargetHelpers": [ iids ]); the host asks them in load order and the
//   first that accepts is the target. A widget target sits on the widget
//   under IID_IDRAGDROPTARGET.
// - Only the drop phase takes the drop; a target answers the other phases
//   with nothing done.
// - The host hit-tests for the target: the page item under the pointer
//   (topmost), and, when that item is a text frame showing a table there,
//   the cell under the drop point (a merged cell's anchor). A list box gets
//   the index of the row before which the drop lands (the row count for the
//   end).
#pragma once

#include <cstdint>

#include "CPMUnknown.h"
#include "DrawingConstants.h"
#include "HostExport.h"
#include "IControlView.h"
#include "ITableUtils.h"
#include "InterfacePtr.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "UIDRef.h"

using PMFlavor = uint32_t;
using CursorID = int32_t;

enum class DragDropAction : int32_t { kNone = 0, kCopy = 1, kMove = 2 };
enum class DragDropPhase : int32_t { kTrack = 0, kDrop = 1 };

struct DragDropResponse {
    bool accept = false;
    DragDropAction action = DragDropAction::kNone;
    static DragDropResponse Accept(DragDropAction action = DragDropAction::kCopy) { return {true, action}; }
    static DragDropResponse WontAccept() { return {}; }
};

// Where a drag is over.
struct DragDropTargetInfo {
    IPMUnknown* view = nullptr;   // the layout view or the widget under the pointer (no reference)
    PMPoint windowPoint;          // in the view's window, or the widget's own coordinates
    PMPoint pasteboardPoint;      // layout views
    UIDRef item;                  // the page item under the pointer
    bool overCell = false;        // the drop point is on a table cell of `item`
    ITableUtils::CellHit cell;
    int32_t dropBefore = -1;      // list boxes
};

class IDragDropController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPCONTROLLER;

    // Source side: a new, cleared data exchange item of `flavor` put into
    // the drag (with a reference), or null when no class handles it.
    virtual IPMUnknown* AddDragItem(PMFlavor flavor) = 0;
    // Offers `flavor` with `action`.
    virtual void AddFlavor(PMFlavor flavor, DragDropAction action) = 0;
    // Target side.
    virtual bool OffersFlavor(PMFlavor flavor) const = 0;
    // The drag's item of `flavor`, with a reference, or null.
    virtual IPMUnknown* QueryDragItem(PMFlavor flavor) const = 0;
    // The widget the drag started on (no reference), or null.
    virtual IControlView* GetSourceWidget() const = 0;
    virtual const DragDropTargetInfo& GetTargetInfo() const = 0;
};

class IDragDropSource : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPSOURCE;
    // Whether a drag may start at `where` (the widget's coordinates).
    virtual bool WillDrag(const PMPoint& where) const = 0;
    // The drag outline, in system coordinates.
    virtual PMRect DoMakeDragOutlineRegion() const = 0;
    // Puts the drag's content into `controller`; false: nothing to drag.
    virtual bool DoAddDragContent(IDragDropController* controller) = 0;
    // The cursor the drag shows while a target takes it, for the cursor type
    // of the target's answer (1 copy, 2 move: DragDropAction); 0 keeps the
    // target's cursor.
    virtual CursorID GetDragCursor(int32_t cursorType) const = 0;
};

class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDATAEXCHANGEHANDLER;
    virtual PMFlavor GetFlavor() const = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
};

class IDragDropTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDRAGDROPTARGET;
    virtual DragDropResponse CouldAcceptTypes(IDragDropController* controller) const = 0;
    // The cursor the target shows.
    virtual CursorID ChooseCursor(IDragDropController* controller) const = 0;
    virtual CursorID EnterTargetCursor(IDragDropController* controller) const = 0;
    virtual CursorID WithinTargetCursor(IDragDropController* controller) const = 0;
    // 0 (kSuccess) when the drop was taken.
    virtual int32_t ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) = 0;
};

// The widget's frame in system coordinates (headless windows stand at the
// system origin).
HOST_API PMRect WidgetFrameInSystem(const IControlView* widget);

// Bases for the plug-ins' parts.
class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    using CPMUnknown::CPMUnknown;
    bool WillDrag(const PMPoint&) const override { return true; }
    // The source widget's rectangle.
    PMRect DoMakeDragOutlineRegion() const override {
        InterfacePtr<IControlView> widget(this, IID_ICONTROLVIEW);
        return WidgetFrameInSystem(widget);
    }
    bool DoAddDragContent(IDragDropController*) override { return false; }
    CursorID GetDragCursor(int32_t) const override { return 0; }
};

class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    using CPMUnknown::CPMUnknown;
};

// A flavour helper; enter and within show the chosen cursor.
class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTarget> {
public:
    using CPMUnknown::CPMUnknown;
    CursorID ChooseCursor(IDragDropController*) const override { return kCopyCursor; }
    CursorID EnterTargetCursor(IDragDropController* c) const override { return ChooseCursor(c); }
    CursorID WithinTargetCursor(IDragDropController* c) const override { return ChooseCursor(c); }
};

// A list box's drop target: the drop lands before DropBeforeIndex.
class CListBoxDragDropTarget : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    static int32_t DropBeforeIndex(const IDragDropController* controller) {
        return controller ? controller->GetTargetInfo().dropBefore : -1;
    }
};
