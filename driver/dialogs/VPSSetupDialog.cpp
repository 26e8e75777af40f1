#include "VPSSetupDialog.h"

#include <algorithm>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverPresetTable.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "PDFSettingsFields.h"
#include "PlugInRegistration.h"
#include "SetupDialogRows.h"
#include "SetupFields.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"

namespace {

using namespace vpsw;
namespace pf = vpsfield;

constexpr int32_t kVPSItemKinds[] = {1, 2, 3};
const SetupRowsFormat kVPSRows{kFirstRow, 314, "VPSPagesPerJobField", "VPSRecordsToProcessFieldString",
                               kVPSItemKinds, 3, true, true};

constexpr int32_t kSetupPanelIndex = 0;
constexpr int32_t kZipPanelIndex = 3;

const char* const kDuplexNames[] = {"Simplex", "Duplex Head To Toe", "Duplex Head To Head"};
const char* const kImageDataNames[] = {"External Data", "Internal Data"};
const char* const kImagesNames[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
const char* const kPageScopeNames[] = {"Off", "Document Pages Only", "Document and Master Pages"};
const char* const kDeliveryNames[] = {"Leave in Folder", "Copy to Specified Folder", "Send to Specified Printer"};

// Every widget of the VPS settings and its field.
const FieldBinding kVPSFields[] = {
    {FieldKind::Item, kPageSize, pf::kPageSize, pf::kPageSizeName, kPageSizeNames, kPageSizeItems},
    {FieldKind::Fixed, kHeight, pf::kPageHeight, pf::kPageHeight + 4},
    {FieldKind::Fixed, kWidth, pf::kPageWidth, pf::kPageWidth + 4},
    {FieldKind::Scale, kScale, pf::kScale, pf::kScale + 4},
    {FieldKind::Fixed, kBleed, pf::kBleed, pf::kBleed + 4},
    {FieldKind::Item, kDuplex, pf::kDuplex, pf::kDuplex + 4, kDuplexNames, 3},
    {FieldKind::Box, kFlag1, pf::kFlag1},
    {FieldKind::Box, kFlag2, pf::kFlag2},
    {FieldKind::Item, kImageData, pf::kImageData, pf::kImageData + 4, kImageDataNames, 2},
    {FieldKind::Item, kImages, pf::kImages, pf::kImages + 4, kImagesNames, 3},
    {FieldKind::Item, kPopup3, pf::kPopup3, pf::kPopup3 + 4},
    {FieldKind::Item, kPopup4, pf::kPopup4, pf::kPopup4 + 4},
    {FieldKind::Item, kPopup5, pf::kPopup5},
    {FieldKind::Item, kPopup6, pf::kPopup6},
    {FieldKind::Preset, kPrintPreset, pf::kPrintPreset},
    {FieldKind::Box, kOptionA, pf::kOptionA},
    {FieldKind::Box, kOptionB, pf::kOptionB},
    {FieldKind::Item, kPageScope, pf::kPageScope, pf::kPageScope + 4, kPageScopeNames, 3},
    {FieldKind::Box, kOptionADetail, pf::kOptionADetail},
    {FieldKind::Box, kOptionB1, pf::kOptionB1},
    {FieldKind::Box, kOptionB1 + 1, pf::kOptionB1 + 1},
    {FieldKind::Box, kOptionB1 + 2, pf::kOptionB1 + 2},
    {FieldKind::Box, kOptionB4, pf::kOptionB1 + 3},
    {FieldKind::Box, kZip, pf::kZip},
    {FieldKind::Item, kDelivery, pf::kDelivery, pf::kDeliveryName, kDeliveryNames, 3},
    {FieldKind::Printer, kPrinter, pf::kPrinterName},
    {FieldKind::Folder, kFolder, pf::kDeliveryFolder},
};
constexpr std::size_t kVPSFieldCount = sizeof kVPSFields / sizeof kVPSFields[0];

constexpr PageSizeWidgets kVPSPage{kPageSize, kWidth, kHeight, kBleed};

constexpr uint32_t kOptionAGoverned[] = {kOptionADetail};
constexpr uint32_t kOptionBGoverned[] = {kOptionB1, kOptionB1 + 1, kOptionB1 + 2, kOptionB4};
constexpr HiddenOptions kVPSHidden{kOptionA, kOptionAGoverned, 1, kOptionB, kOptionBGoverned, 4};

DriverPrefsWorkingCopy*& VpsCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

int32_t& VpsShownPanel() {
    static int32_t shown = 0;
    return shown;
}

int32_t Item(const IPanelControlData* p, uint32_t w) { return GetDropDownSelection(p, DriverWidget(w)); }

void RefreshVPS(const IPanelControlData* p);

PresetTableView VpsPresetView(const IPanelControlData* panel, DriverPrefsBlock& copy) {
    static const std::string divider = DriverKey("VPSDialogSetupPanelPresetsPopupItem1", true);
    static const std::string prompt = DriverKey("VPSDialogSetupPanelEnterPresetName", true);
    PresetTableView t;
    t.current = copy.vps.current;
    t.settingsSize = kVPSSettingsSize;
    t.currentName = copy.vps.currentName;
    t.firstSlot = reinterpret_cast<uint8_t*>(&copy.vps.presets[0]);
    t.popup = DriverWidget(kPresets);
    t.dividerKey = divider.c_str();
    t.promptKey = prompt.c_str();
    t.fallbackSlot = 0;
    t.writeWidgets = [panel, &copy] { WriteBoundFields(kVPSFields, kVPSFieldCount, panel, copy); };
    t.fillWidgets = [panel, &copy] {
        FillBoundFields(kVPSFields, kVPSFieldCount, panel, copy);
        RefreshVPS(panel);
    };
    return t;
}

void RefreshVPS(const IPanelControlData* p) {
    RefreshSetupRows(kVPSRows, p);
    if (DriverPrefsBlock* copy = VPSDialogWorkingCopy()) EnablePresetCommands(VpsPresetView(p, *copy), p);
    RefreshPageSize(kVPSPage, p);
    EnableWidget(p, DriverWidget(kFlag2), 0);
    EnableWidget(p, DriverWidget(kDeliveryLabel), 1);
    EnableWidget(p, DriverWidget(kDelivery), 1);
    const int32_t delivery = Item(p, kDelivery);
    for (uint32_t w : {kPrinterLabel, kPrinter}) EnableWidget(p, DriverWidget(w), delivery == 2 ? 1 : 0);
    for (uint32_t w : {kFolderLabel, kFolder, kChooseFolder}) EnableWidget(p, DriverWidget(w), delivery == 1 ? 1 : 0);
}

// Leaving the set-up panel, or OK on it: the name (51) and the page size
// against the document with its bleed (39 or 40); the last failing widget.
WidgetID SetupCheck(const IPanelControlData* p) {
    WidgetID failed = kInvalidWidgetID;
    if (GetWidgetText(p, DriverWidget(kJobName)).IsEmpty()) {
        ShowDriverMessage(51);
        failed = DriverWidget(kJobName);
    }
    if (!AcceptPageSize(kVPSPage, p)) failed = DriverWidget(kPageSize);
    return failed;
}

// Leaving the ZIP panel, or OK on it: the folder the delivery names.
WidgetID FolderCheck(const IPanelControlData* p) {
    if (Item(p, kDelivery) == 1 && FolderTextRefused(p, kFolder, 37)) return DriverWidget(kFolder);
    return kInvalidWidgetID;
}

WidgetID PanelCheck(const IPanelControlData* p, int32_t index) {
    if (index == kSetupPanelIndex) return SetupCheck(p);
    if (index == kZipPanelIndex) return FolderCheck(p);
    return kInvalidWidgetID;
}

}  // namespace

DriverPrefsBlock* VPSDialogWorkingCopy() { return VpsCopyHolder() ? VpsCopyHolder()->Get() : nullptr; }

void RunVPSSetupDialog() {
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + kCreatorClass}, DriverWidget(kSwitch),
                           ServiceID{kDriverBuild.prefix + kPanelService}, DriverWidget(kSetupPanel), true))
        Driver().jobState = 0;
}

IDialog* CVPDVPSDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(258), IDialog::kMovableModal) : nullptr;
}

CVPDVPSDialogController::CVPDVPSDialogController(IPMUnknown* boss) : CDialogController(boss) {
    delete VpsCopyHolder();
    VpsCopyHolder() = new DriverPrefsWorkingCopy();
}

CVPDVPSDialogController::~CVPDVPSDialogController() {
    delete VpsCopyHolder();
    VpsCopyHolder() = nullptr;
}

void CVPDVPSDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    VpsShownPanel() = std::max(0, ShownPanelIndex(this, 0));
    DriverPrefsWorkingCopy* holder = VpsCopyHolder();
    if (!holder || !holder->Get()) return;
    holder->TakeLive();
    DriverPrefsBlock& copy = *holder->Get();
    FillSetupRows(kVPSRows, panel, copy);
    FillPresetsPopup(VpsPresetView(panel, copy), panel);
    FillBoundFields(kVPSFields, kVPSFieldCount, panel, copy);
    RefreshVPS(panel);
    HideOptions(kVPSHidden, panel);
    for (uint32_t w : {kOptionADetail, kOptionB1, kOptionB1 + 1, kOptionB1 + 2, kOptionB4})
        EnableWidget(panel, DriverWidget(w), 0);
    LayOutSetupRows(kVPSRows, panel, Driver().englishUI);
    FocusJobName(kVPSRows, dialog, panel);
}

WidgetID CVPDVPSDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = VPSDialogWorkingCopy();
    if (!copy) return kInvalidWidgetID;
    const WidgetID panelFailed = PanelCheck(panel, ShownPanelIndex(this, VpsShownPanel()));
    if (panelFailed != kInvalidWidgetID) return panelFailed;
    // External image data sent on to a folder or a printer travels only
    // inside a ZIP archive.
    if (Item(panel, kDelivery) != 0 && Item(panel, kImageData) != 1 && !IsWidgetOn(panel, DriverWidget(kZip))) {
        ShowDriverMessage(43);
        return DriverWidget(kDelivery);
    }
    bool failed = false;
    return ValidateSetupRows(kVPSRows, panel, *copy, false, &failed);
}

void CVPDVPSDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = VpsCopyHolder();
    if (holder && holder->Get()) {
        DriverPrefsBlock& copy = *holder->Get();
        ApplySetupRows(kVPSRows, panel, copy);
        StoreSelectedPresetName(VpsPresetView(panel, copy), panel);
        WriteBoundFields(kVPSFields, kVPSFieldCount, panel, copy);
        holder->CopyBack();
    } else {
        ApplyJobName(kVPSRows, panel);
    }
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

void CVPDVPSDialogController::UserCancelled() { Driver().jobState = 0; }

namespace {

constexpr uint32_t kVpsPopups[] = {kKindPopup, kDelivery, kPresets, kPageSize};
constexpr uint32_t kVpsBoxes[] = {kHeightToggle, kOptionA, kOptionB};
constexpr uint32_t kVpsTexts[] = {kPagesField, kBleed};
constexpr uint32_t kVpsButtons[] = {kChooseFolder};

}  // namespace

void CVPDVPSDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    for (uint32_t w : kVpsPopups) AttachToWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kVpsBoxes) AttachToWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kVpsTexts) AttachToWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    for (uint32_t w : kVpsButtons) AttachToWidget(DriverWidget(w), IID_IBOOLEANCONTROLDATA);
}

void CVPDVPSDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    for (uint32_t w : kVpsPopups) DetachFromWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kVpsBoxes) DetachFromWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kVpsTexts) DetachFromWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    for (uint32_t w : kVpsButtons) DetachFromWidget(DriverWidget(w), IID_IBOOLEANCONTROLDATA);
}

void CVPDVPSDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) {
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = VPSDialogWorkingCopy();
    if (!panel || !copy) return;
    if (change == kPanelSwitchedMessage) {
        InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
        int32_t& shown = VpsShownPanel();
        if (switcher && switcher->GetSelectedIndex() != shown) {
            if (PanelCheck(panel, shown) != kInvalidWidgetID)
                switcher->SelectPanel(switcher->GetNthPanelID(shown), false);
            else
                shown = switcher->GetSelectedIndex();
        }
        RefreshVPS(panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    const uint32_t id = view ? view->GetWidgetID().Get() - kDriverBuild.prefix : 0;
    const bool on = change == kTrueStateMessage, off = change == kFalseStateMessage;
    if (change == kPopupChangedMessage) {
        if (id == kKindPopup) FocusAfterKindChange(kVPSRows, dialog, panel);
        if (id == kPresets) OnPresetSelected(VpsPresetView(panel, *copy), panel);
    } else if (on && id == kHeightToggle) {
        ToggleDialogHeight(kVPSRows, dialog, panel);
    } else if ((on || off) && OnMasterClicked(kVPSHidden, panel, id, on)) {
    } else if (on && id == kChooseFolder) {
        ChooseFolderInto(panel, *copy, pf::kDeliveryFolder, kFolder,
                         DriverKey("VPSDialogZipPanelFolderPathDialogTitle", true).c_str(), 37);
    }
    RefreshVPS(panel);
}

REGISTER_IMPLEMENTATION(CVPDVPSDialogCreator, kDriverBuild.prefix + 0x100);
REGISTER_IMPLEMENTATION(CVPDVPSDialogController, kDriverBuild.prefix + 0x101);
REGISTER_IMPLEMENTATION(CVPDVPSDialogObserver, kDriverBuild.prefix + 0x102);
REGISTER_IMPLEMENTATION(CVPDVPSDialogSetupPanelCreator, kDriverBuild.prefix + 0x103);
REGISTER_IMPLEMENTATION(CVPDVPSDialogOutputPanelCreator, kDriverBuild.prefix + 0x104);
REGISTER_IMPLEMENTATION(CVPDVPSDialogOptionsPanelCreator, kDriverBuild.prefix + 0x105);
REGISTER_IMPLEMENTATION(CVPDVPSDialogZipPanelCreator, kDriverBuild.prefix + 0x106);
