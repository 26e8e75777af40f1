// Names of the menu, panel and selection constants for resource files.
#include "UIConstantNames.h"

#include "DrawingConstants.h"
#include "HostConstants.h"
#include "UIActionConstants.h"

namespace host {
namespace {

// Each entry ties a constant's spelling to its number. Get() strips the typed ID down to a plain
// value so that interfaces, classes and implementations fit in one array; the kind is then the
// only sign of which sort of ID the number is. In this table IID_ names are Interface, names
// ending in Boss are Class and names ending in Impl are Implementation. The quoted name and the
// constant beside it are written separately, so a slip in the string still compiles. Entries are
// grouped loosely, not sorted, so a lookup cannot rely on their order.
constexpr NamedHostConstant kUINames[] = {
    {ConstantKind::Interface, "IID_IACTIONMANAGER", IID_IACTIONMANAGER.Get()},
    {ConstantKind::Interface, "IID_IMENUMANAGER", IID_IMENUMANAGER.Get()},
    {ConstantKind::Interface, "IID_ISHORTCUTMANAGER", IID_ISHORTCUTMANAGER.Get()},
    {ConstantKind::Interface, "IID_IACTIONCOMPONENT", IID_IACTIONCOMPONENT.Get()},
    {ConstantKind::Interface, "IID_IDYNAMICMENU", IID_IDYNAMICMENU.Get()},
    {ConstantKind::Interface, "IID_IPANELMGR", IID_IPANELMGR.Get()},
    {ConstantKind::Interface, "IID_ISTATUSMESSAGE", IID_ISTATUSMESSAGE.Get()},
    {ConstantKind::Interface, "IID_IPANELSIZECONSTRAINTS", IID_IPANELSIZECONSTRAINTS.Get()},
    {ConstantKind::Interface, "IID_IWINDOWLIST", IID_IWINDOWLIST.Get()},
    {ConstantKind::Implementation, "kWindowListImpl", kWindowListImpl.Get()},
    {ConstantKind::Interface, "IID_IACTIVECONTEXT", IID_IACTIVECONTEXT.Get()},
    {ConstantKind::Interface, "IID_ISELECTIONMANAGER", IID_ISELECTIONMANAGER.Get()},
    {ConstantKind::Interface, "IID_IINTEGRATORTARGET", IID_IINTEGRATORTARGET.Get()},
    {ConstantKind::Interface, "IID_ITEXTTARGET", IID_ITEXTTARGET.Get()},
    {ConstantKind::Interface, "IID_ITEXTSELECTION", IID_ITEXTSELECTION.Get()},
    {ConstantKind::Interface, "IID_ILAYOUTTARGET", IID_ILAYOUTTARGET.Get()},
    {ConstantKind::Interface, "IID_ISELECTIONEXTENSION", IID_ISELECTIONEXTENSION.Get()},
    {ConstantKind::Class, "kAbstractSelectionBoss", kAbstractSelectionBoss.Get()},
    {ConstantKind::Class, "kTextSelectionBoss", kTextSelectionBoss.Get()},
    {ConstantKind::Class, "kLayoutSelectionBoss", kLayoutSelectionBoss.Get()},
    {ConstantKind::Implementation, "kActionManagerImpl", kActionManagerImpl.Get()},
    {ConstantKind::Implementation, "kMenuManagerImpl", kMenuManagerImpl.Get()},
    {ConstantKind::Implementation, "kShortcutManagerImpl", kShortcutManagerImpl.Get()},
    {ConstantKind::Implementation, "kPanelMgrImpl", kPanelMgrImpl.Get()},
    {ConstantKind::Implementation, "kStatusMessageImpl", kStatusMessageImpl.Get()},
    {ConstantKind::Implementation, "kActiveContextImpl", kActiveContextImpl.Get()},
    {ConstantKind::Implementation, "kSelectionManagerImpl", kSelectionManagerImpl.Get()},
    {ConstantKind::Implementation, "kIntegratorTargetImpl", kIntegratorTargetImpl.Get()},
    {ConstantKind::Implementation, "kTextTargetImpl", kTextTargetImpl.Get()},
    {ConstantKind::Implementation, "kTextSelectionImpl", kTextSelectionImpl.Get()},
    {ConstantKind::Implementation, "kLayoutTargetImpl", kLayoutTargetImpl.Get()},
    {ConstantKind::Interface, "IID_ISCROLLVIEW", IID_ISCROLLVIEW.Get()},
    {ConstantKind::Interface, "IID_ILAYOUTVIEWINVALIDATE", IID_ILAYOUTVIEWINVALIDATE.Get()},
    {ConstantKind::Interface, "IID_ILAYOUTVIEWTRANSFORM", IID_ILAYOUTVIEWTRANSFORM.Get()},
    {ConstantKind::Interface, "IID_ILAYOUTVIEWSELECTION", IID_ILAYOUTVIEWSELECTION.Get()},
    {ConstantKind::Interface, "IID_ITOOLMANAGER", IID_ITOOLMANAGER.Get()},
    {ConstantKind::Implementation, "kScrollViewImpl", kScrollViewImpl.Get()},
    {ConstantKind::Implementation, "kLayoutViewInvalidateImpl", kLayoutViewInvalidateImpl.Get()},
    {ConstantKind::Implementation, "kLayoutViewTransformImpl", kLayoutViewTransformImpl.Get()},
    {ConstantKind::Implementation, "kLayoutViewSelectionImpl", kLayoutViewSelectionImpl.Get()},
    {ConstantKind::Implementation, "kToolManagerImpl", kToolManagerImpl.Get()},
    {ConstantKind::Class, "kLayoutSelectionToolBoss", kLayoutSelectionToolBoss.Get()},
    {ConstantKind::Class, "kTextToolBoss", kTextToolBoss.Get()},
    {ConstantKind::Interface, "IID_IADORNMENTSHAPE", IID_IADORNMENTSHAPE.Get()},
    {ConstantKind::Interface, "IID_ITEXTADORNMENT", IID_ITEXTADORNMENT.Get()},
    {ConstantKind::Interface, "IID_IDRAGDROPCONTROLLER", IID_IDRAGDROPCONTROLLER.Get()},
    {ConstantKind::Interface, "IID_IDRAGDROPSOURCE", IID_IDRAGDROPSOURCE.Get()},
    {ConstantKind::Interface, "IID_IDATAEXCHANGEHANDLER", IID_IDATAEXCHANGEHANDLER.Get()},
    {ConstantKind::Interface, "IID_IDRAGDROPTARGET", IID_IDRAGDROPTARGET.Get()},
    {ConstantKind::Implementation, "kDragDropControllerImpl", kDragDropControllerImpl.Get()},
    {ConstantKind::Interface, "IID_IEVENTHANDLER", IID_IEVENTHANDLER.Get()},
    {ConstantKind::Interface, "IID_ITIP", IID_ITIP.Get()},
    {ConstantKind::Interface, "IID_IHOSTEDWIDGETVIEW", IID_IHOSTEDWIDGETVIEW.Get()},
    {ConstantKind::Interface, "IID_ITREEVIEWTYPEAHEAD", IID_ITREEVIEWTYPEAHEAD.Get()},
    {ConstantKind::Implementation, "kTreeViewEventHandlerImpl", kTreeViewEventHandlerImpl.Get()},
    {ConstantKind::Class, "kScrollBarWidgetBoss", kScrollBarWidgetBoss.Get()},
    {ConstantKind::Interface, "IID_ISCROLLBARCONTROLDATA", IID_ISCROLLBARCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_ITEXTVIEWSCROLL", IID_ITEXTVIEWSCROLL.Get()},
    {ConstantKind::Implementation, "kScrollBarValueImpl", kScrollBarValueImpl.Get()},
    {ConstantKind::Implementation, "kTextViewScrollImpl", kTextViewScrollImpl.Get()},
    {ConstantKind::Implementation, "kScrollBarControlDataImpl", kScrollBarControlDataImpl.Get()},
};

}  // namespace

// Hands out a view of the static table without copying it. The span stays valid for the life of
// the program and takes its length from the array, so a new entry needs no count changed
// elsewhere. The elements are const: callers can read the table but not add to it.
std::span<const NamedHostConstant> UIConstantNames() { return kUINames; }

}  // namespace host
