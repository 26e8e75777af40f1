#include "HostConstantNames.h"

#include "HostConstants.h"

namespace host {
namespace {

struct Named {
    ConstantKind kind;
    std::string_view name;
    uint32_t value;
};

constexpr Named kNames[] = {
    {ConstantKind::Class, "kInvalidClass", kInvalidClass.Get()},
    {ConstantKind::Class, "kSessionBoss", kSessionBoss.Get()},
    {ConstantKind::Class, "kStartupShutdownBoss", kStartupShutdownBoss.Get()},
    {ConstantKind::Interface, "IID_IUNKNOWN", IID_IUNKNOWN.Get()},
    {ConstantKind::Interface, "IID_ISESSION", IID_ISESSION.Get()},
    {ConstantKind::Interface, "IID_ISTARTUPSHUTDOWN", IID_ISTARTUPSHUTDOWN.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATOR", IID_IMEMORYALLOCATOR.Get()},
    {ConstantKind::Interface, "IID_IMEMORYALLOCATORCONTROL", IID_IMEMORYALLOCATORCONTROL.Get()},
    {ConstantKind::Implementation, "kSessionImpl", kSessionImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorImpl", kMemoryAllocatorImpl.Get()},
    {ConstantKind::Implementation, "kMemoryAllocatorControlImpl", kMemoryAllocatorControlImpl.Get()},
    // Headless user interface
    {ConstantKind::Class, "kDialogBoss", kDialogBoss.Get()},
    {ConstantKind::Class, "kPanelWidgetBoss", kPanelWidgetBoss.Get()},
    {ConstantKind::Class, "kButtonWidgetBoss", kButtonWidgetBoss.Get()},
    {ConstantKind::Class, "kCheckBoxWidgetBoss", kCheckBoxWidgetBoss.Get()},
    {ConstantKind::Class, "kRadioButtonWidgetBoss", kRadioButtonWidgetBoss.Get()},
    {ConstantKind::Class, "kStaticTextWidgetBoss", kStaticTextWidgetBoss.Get()},
    {ConstantKind::Class, "kTextEditWidgetBoss", kTextEditWidgetBoss.Get()},
    {ConstantKind::Class, "kNumericEditWidgetBoss", kNumericEditWidgetBoss.Get()},
    {ConstantKind::Class, "kDropDownListWidgetBoss", kDropDownListWidgetBoss.Get()},
    {ConstantKind::Class, "kListBoxWidgetBoss", kListBoxWidgetBoss.Get()},
    {ConstantKind::Class, "kListElementWidgetBoss", kListElementWidgetBoss.Get()},
    {ConstantKind::Class, "kProgressBarWidgetBoss", kProgressBarWidgetBoss.Get()},
    {ConstantKind::Class, "kIconWidgetBoss", kIconWidgetBoss.Get()},
    {ConstantKind::Class, "kPictureWidgetBoss", kPictureWidgetBoss.Get()},
    {ConstantKind::Class, "kToggleWidgetBoss", kToggleWidgetBoss.Get()},
    {ConstantKind::Class, "kColorSwatchWidgetBoss", kColorSwatchWidgetBoss.Get()},
    {ConstantKind::Class, "kMultiLineTextWidgetBoss", kMultiLineTextWidgetBoss.Get()},
    {ConstantKind::Class, "kPanelSwitchWidgetBoss", kPanelSwitchWidgetBoss.Get()},
    {ConstantKind::Class, "kTreeViewWidgetBoss", kTreeViewWidgetBoss.Get()},
    {ConstantKind::Class, "kOpenFileDialogBoss", kOpenFileDialogBoss.Get()},
    {ConstantKind::Class, "kSaveFileDialogBoss", kSaveFileDialogBoss.Get()},
    {ConstantKind::Class, "kSelectFolderDialogBoss", kSelectFolderDialogBoss.Get()},
    {ConstantKind::Interface, "IID_IBOOLEANCONTROLDATA", IID_IBOOLEANCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_ICONTROLVIEW", IID_ICONTROLVIEW.Get()},
    {ConstantKind::Interface, "IID_ITRISTATECONTROLDATA", IID_ITRISTATECONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_ILISTCONTROLDATA", IID_ILISTCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_IPICTURESETDATA", IID_IPICTURESETDATA.Get()},
    {ConstantKind::Interface, "IID_IWIDGETTEXTSTYLE", IID_IWIDGETTEXTSTYLE.Get()},
    {ConstantKind::Interface, "IID_ISHOWALERTSSETTING", IID_ISHOWALERTSSETTING.Get()},
    {ConstantKind::Interface, "IID_ILISTBOXOPTION", IID_ILISTBOXOPTION.Get()},
    {ConstantKind::Interface, "IID_ISAVEFILEDIALOG", IID_ISAVEFILEDIALOG.Get()},
    {ConstantKind::Interface, "IID_IPROGRESSSERVICE", IID_IPROGRESSSERVICE.Get()},
    {ConstantKind::Interface, "IID_IDIALOG", IID_IDIALOG.Get()},
    {ConstantKind::Interface, "IID_IDIALOGMGR", IID_IDIALOGMGR.Get()},
    {ConstantKind::Interface, "IID_IDIALOGCONTROLLER", IID_IDIALOGCONTROLLER.Get()},
    {ConstantKind::Interface, "IID_IPANELCONTROLDATA", IID_IPANELCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_IWIDGETPARENT", IID_IWIDGETPARENT.Get()},
    {ConstantKind::Interface, "IID_ITEXTCONTROLDATA", IID_ITEXTCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_IEDITBOXATTRIBUTES", IID_IEDITBOXATTRIBUTES.Get()},
    {ConstantKind::Interface, "IID_IEDITBOXSELECTION", IID_IEDITBOXSELECTION.Get()},
    {ConstantKind::Interface, "IID_ITEXTVALUE", IID_ITEXTVALUE.Get()},
    {ConstantKind::Interface, "IID_ISTRINGLISTCONTROLDATA", IID_ISTRINGLISTCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_IDROPDOWNLISTCONTROLLER", IID_IDROPDOWNLISTCONTROLLER.Get()},
    {ConstantKind::Interface, "IID_ILISTBOXCONTROLLER", IID_ILISTBOXCONTROLLER.Get()},
    {ConstantKind::Interface, "IID_ILISTBOXATTRIBUTES", IID_ILISTBOXATTRIBUTES.Get()},
    {ConstantKind::Interface, "IID_IPROGRESSBARCONTROLDATA", IID_IPROGRESSBARCONTROLDATA.Get()},
    {ConstantKind::Interface, "IID_IDIALOGCREATOR", IID_IDIALOGCREATOR.Get()},
    {ConstantKind::Interface, "IID_IPANELCREATOR", IID_IPANELCREATOR.Get()},
    {ConstantKind::Interface, "IID_IPANELSWITCHER", IID_IPANELSWITCHER.Get()},
    {ConstantKind::Interface, "IID_IOPENFILEDIALOG", IID_IOPENFILEDIALOG.Get()},
    {ConstantKind::Interface, "IID_ISELECTFOLDERDIALOG", IID_ISELECTFOLDERDIALOG.Get()},
    {ConstantKind::Interface, "IID_IFILETYPEREGISTRY", IID_IFILETYPEREGISTRY.Get()},
    {ConstantKind::Interface, "IID_IREALNUMBERDATA", IID_IREALNUMBERDATA.Get()},
    {ConstantKind::Interface, "IID_IWIDGETNODE", IID_IWIDGETNODE.Get()},
    {ConstantKind::Interface, "IID_IUIDRIVER", IID_IUIDRIVER.Get()},
    {ConstantKind::Interface, "IID_ITREEVIEWADAPTER", IID_ITREEVIEWADAPTER.Get()},
    {ConstantKind::Interface, "IID_ITREEVIEWWIDGETMGR", IID_ITREEVIEWWIDGETMGR.Get()},
    {ConstantKind::Interface, "IID_ITREEVIEWCONTROLLER", IID_ITREEVIEWCONTROLLER.Get()},
    {ConstantKind::Implementation, "kWidgetNodeImpl", kWidgetNodeImpl.Get()},
    {ConstantKind::Implementation, "kControlViewImpl", kControlViewImpl.Get()},
    {ConstantKind::Implementation, "kPanelControlDataImpl", kPanelControlDataImpl.Get()},
    {ConstantKind::Implementation, "kWidgetParentImpl", kWidgetParentImpl.Get()},
    {ConstantKind::Implementation, "kTextControlDataImpl", kTextControlDataImpl.Get()},
    {ConstantKind::Implementation, "kEditBoxAttributesImpl", kEditBoxAttributesImpl.Get()},
    {ConstantKind::Implementation, "kEditBoxSelectionImpl", kEditBoxSelectionImpl.Get()},
    {ConstantKind::Implementation, "kTextValueImpl", kTextValueImpl.Get()},
    {ConstantKind::Implementation, "kTriStateControlDataImpl", kTriStateControlDataImpl.Get()},
    {ConstantKind::Implementation, "kBooleanControlDataImpl", kBooleanControlDataImpl.Get()},
    {ConstantKind::Implementation, "kStringListControlDataImpl", kStringListControlDataImpl.Get()},
    {ConstantKind::Implementation, "kDropDownListControllerImpl", kDropDownListControllerImpl.Get()},
    {ConstantKind::Implementation, "kListControlDataImpl", kListControlDataImpl.Get()},
    {ConstantKind::Implementation, "kListBoxControllerImpl", kListBoxControllerImpl.Get()},
    {ConstantKind::Implementation, "kListBoxAttributesImpl", kListBoxAttributesImpl.Get()},
    {ConstantKind::Implementation, "kProgressBarControlDataImpl", kProgressBarControlDataImpl.Get()},
    {ConstantKind::Implementation, "kPictureSetDataImpl", kPictureSetDataImpl.Get()},
    {ConstantKind::Implementation, "kWidgetTextStyleImpl", kWidgetTextStyleImpl.Get()},
    {ConstantKind::Implementation, "kRealNumberDataImpl", kRealNumberDataImpl.Get()},
    {ConstantKind::Implementation, "kListBoxOptionImpl", kListBoxOptionImpl.Get()},
    {ConstantKind::Implementation, "kPanelSwitcherImpl", kPanelSwitcherImpl.Get()},
    {ConstantKind::Implementation, "kDialogImpl", kDialogImpl.Get()},
    {ConstantKind::Implementation, "kDialogMgrImpl", kDialogMgrImpl.Get()},
    {ConstantKind::Implementation, "kShowAlertsSettingImpl", kShowAlertsSettingImpl.Get()},
    {ConstantKind::Implementation, "kUIDriverImpl", kUIDriverImpl.Get()},
    {ConstantKind::Implementation, "kOpenFileDialogImpl", kOpenFileDialogImpl.Get()},
    {ConstantKind::Implementation, "kSaveFileDialogImpl", kSaveFileDialogImpl.Get()},
    {ConstantKind::Implementation, "kSelectFolderDialogImpl", kSelectFolderDialogImpl.Get()},
    {ConstantKind::Implementation, "kFileTypeRegistryImpl", kFileTypeRegistryImpl.Get()},
    {ConstantKind::Implementation, "kProgressServiceImpl", kProgressServiceImpl.Get()},
    {ConstantKind::Implementation, "kTreeViewControllerImpl", kTreeViewControllerImpl.Get()},
    {ConstantKind::Implementation, "kDialogControllerImpl", kDialogControllerImpl.Get()},
    {ConstantKind::Implementation, "kDialogObserverImpl", kDialogObserverImpl.Get()},
    {ConstantKind::Widget, "kOKButtonWidgetID", kOKButtonWidgetID.Get()},
    {ConstantKind::Widget, "kCancelButtonWidgetID", kCancelButtonWidgetID.Get()},
};

}  // namespace

std::optional<uint32_t> FindHostConstant(ConstantKind kind, std::string_view name) {
    for (const Named& n : kNames) {
        if (n.kind == kind && n.name == name) return n.value;
    }
    return std::nullopt;
}

}  // namespace host
