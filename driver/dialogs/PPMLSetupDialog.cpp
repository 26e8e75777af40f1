#include "PPMLSetupDialog.h"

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

using namespace ppmlw;
namespace pf = ppmlfield;

constexpr int32_t kPPMLItemKinds[] = {1, 2, 3};
const SetupRowsFormat kPPMLRows{kFirstRow, 429, "PPMLPagesPerJobField", "PPMLRecordsToProcessFieldString",
                                kPPMLItemKinds, 3, true, false};

constexpr int32_t kSetupPanelIndex = 0;
constexpr int32_t kZipPanelIndex = 3;

const char* const kDataModeNames[] = {"External Data", "Internal Data"};
const char* const kImageModeNames[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
const char* const kOptimizeNames[] = {"Off", "Document Pages Only", "Document and Master Pages"};
const char* const kDeliveryNames[] = {"Prompt for Folder", "Place in Specified Folder", "Send to Specified Printer"};
const char* const kReusableNames[] = {"Keep with PPML", "Place in Specified Folder"};

// Every widget of the PPML settings and its field.
const FieldBinding kPPMLFields[] = {
    {FieldKind::Item, kPageSize, pf::kPageSize, pf::kPageSizeName, kPageSizeNames, kPageSizeItems},
    {FieldKind::Fixed, kHeight, pf::kPageHeight, pf::kPageHeight + 4},
    {FieldKind::Fixed, kWidth, pf::kPageWidth, pf::kPageWidth + 4},
    {FieldKind::Scale, kScale, pf::kScale, pf::kScale + 4},
    {FieldKind::Fixed, kBleed, pf::kBleed, pf::kBleed + 4},
    {FieldKind::Box, kSetupBox, pf::kSetupBox},
    {FieldKind::Box, kOutputBox1, 1649},
    {FieldKind::Box, kOutputBox2, 1651},
    {FieldKind::Box, kOutputBox3, pf::kPassThruImages},
    {FieldKind::Item, kDataMode, pf::kDataMode, pf::kDataMode + 4, kDataModeNames, 2},
    {FieldKind::Item, kImageMode, pf::kImageMode, pf::kImageMode + 4, kImageModeNames, 3},
    {FieldKind::Item, kElementFormat, pf::kElementFormat, pf::kElementFormat + 4},
    {FieldKind::Item, kLineFeed, pf::kLineFeed, pf::kLineFeed + 4},
    {FieldKind::Item, kExport1, 2692},
    {FieldKind::Item, kExport2, 2696},
    {FieldKind::Preset, kFlattener, pf::kFlattener},
    {FieldKind::Box, kContainer, pf::kContainer},
    {FieldKind::Box, kPrerender, pf::kPrerender},
    {FieldKind::Box, kAdvancedMaster, pf::kAdvancedOptions},
    {FieldKind::Item, kOptimizeMode, pf::kOptimizeMode, pf::kOptimizeMode + 4, kOptimizeNames, 3},
    {FieldKind::Box, kPrerenderDetail, pf::kPrerenderDetail},
    {FieldKind::Box, kAdvanced1, pf::kAdvancedOption1},
    {FieldKind::Box, kAdvanced1 + 1, pf::kAdvancedOption1 + 1},
    {FieldKind::Box, kAdvanced1 + 2, pf::kAdvancedOption1 + 2},
    {FieldKind::Box, kAdvanced1 + 3, pf::kAdvancedOption1 + 3},
    {FieldKind::Box, kAdvanced5, pf::kAdvancedOption1 + 4},
    {FieldKind::Box, kAdvanced6, pf::kAdvancedOption6},
    {FieldKind::Item, kDelivery, pf::kDelivery, pf::kDeliveryName, kDeliveryNames, 3},
    {FieldKind::Printer, kPrinter, pf::kPrinterName},
    {FieldKind::Folder, kFolder, pf::kDeliveryFolder},
    {FieldKind::Item, kReusable, pf::kReusableDelivery, pf::kReusableDelivery + 4, kReusableNames, 2},
    {FieldKind::Folder, kReusableFolder, pf::kReusableFolder},
    {FieldKind::Box, kBackupCopy, pf::kBackupCopy},
};
constexpr std::size_t kPPMLFieldCount = sizeof kPPMLFields / sizeof kPPMLFields[0];

constexpr PageSizeWidgets kPPMLPage{kPageSize, kWidth, kHeight, kBleed};

constexpr uint32_t kPrerenderGoverned[] = {kPrerenderDetail};
constexpr uint32_t kAdvancedGoverned[] = {kAdvanced1 + 1, kAdvanced1 + 2, kAdvanced1 + 3, kAdvanced5, kAdvanced6};
constexpr HiddenOptions kPPMLHidden{kPrerender, kPrerenderGoverned, 1, kAdvancedMaster, kAdvancedGoverned, 5};

DriverPrefsWorkingCopy*& PpmlCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

int32_t& PpmlShownPanel() {
    static int32_t shown = 0;
    return shown;
}

int32_t Item(const IPanelControlData* p, uint32_t w) { return GetDropDownSelection(p, DriverWidget(w)); }

void RefreshPPML(const IPanelControlData* p);

PresetTableView PpmlPresetView(const IPanelControlData* panel, DriverPrefsBlock& copy) {
    static const std::string divider = DriverKey("PPMLDialogSetupPanelPresetsPopupItem1");
    static const std::string prompt = DriverKey("PPMLDialogSetupPanelEnterPresetName");
    PresetTableView t;
    t.current = copy.ppml.current;
    t.settingsSize = kPPMLSettingsSize;
    t.currentName = copy.ppml.currentName;
    t.firstSlot = reinterpret_cast<uint8_t*>(&copy.ppml.presets[0]);
    t.popup = DriverWidget(kPresets);
    t.dividerKey = divider.c_str();
    t.promptKey = prompt.c_str();
    t.fallbackSlot = 0;
    t.writeWidgets = [panel, &copy] { WriteBoundFields(kPPMLFields, kPPMLFieldCount, panel, copy); };
    t.fillWidgets = [panel, &copy] {
        FillBoundFields(kPPMLFields, kPPMLFieldCount, panel, copy);
        RefreshPPML(panel);
    };
    return t;
}

void RefreshPPML(const IPanelControlData* p) {
    RefreshSetupRows(kPPMLRows, p);
    if (DriverPrefsBlock* copy = PPMLDialogWorkingCopy()) EnablePresetCommands(PpmlPresetView(p, *copy), p);
    RefreshPageSize(kPPMLPage, p);
    EnableWidget(p, DriverWidget(kOutputBox2), 0);
    EnableWidget(p, DriverWidget(kDeliveryLabel), 1);
    EnableWidget(p, DriverWidget(kDelivery), 1);
    const int32_t delivery = Item(p, kDelivery);
    for (uint32_t w : {kPrinterLabel, kPrinter}) EnableWidget(p, DriverWidget(w), delivery == 2 ? 1 : 0);
    for (uint32_t w : {kFolderLabel, kFolder, kChooseFolder}) EnableWidget(p, DriverWidget(w), delivery == 1 ? 1 : 0);
    const int16_t reusable = Item(p, kReusable) == 1 ? 1 : 0;
    for (uint32_t w : {kReusableLabel, kReusableFolder, kChooseReusable}) EnableWidget(p, DriverWidget(w), reusable);
    EnableWidget(p, DriverWidget(kBackupCopy), delivery != 0 ? 1 : 0);
}

// Leaving the set-up panel, or OK on it: the name (51) and the page size
// against the document with its bleed (39 or 40); the last failing widget.
WidgetID SetupCheck(const IPanelControlData* p) {
    WidgetID failed = kInvalidWidgetID;
    if (GetWidgetText(p, DriverWidget(kJobName)).IsEmpty()) {
        ShowDriverMessage(51);
        failed = DriverWidget(kJobName);
    }
    if (!AcceptPageSize(kPPMLPage, p)) failed = DriverWidget(kPageSize);
    return failed;
}

// Leaving the ZIP panel, or OK on it: the folders the deliveries name.
WidgetID FolderCheck(const IPanelControlData* p) {
    WidgetID failed = kInvalidWidgetID;
    if (Item(p, kDelivery) == 1 && FolderTextRefused(p, kFolder, 37)) failed = DriverWidget(kFolder);
    if (Item(p, kReusable) == 1 && FolderTextRefused(p, kReusableFolder, 59)) failed = DriverWidget(kReusableFolder);
    return failed;
}

WidgetID PanelCheck(const IPanelControlData* p, int32_t index) {
    if (index == kSetupPanelIndex) return SetupCheck(p);
    if (index == kZipPanelIndex) return FolderCheck(p);
    return kInvalidWidgetID;
}

// "Prompt for Folder" shows a folder chooser anyway: a backup copy means
// nothing there, so the box is turned off and its state kept until another
// delivery is chosen.
void OnDeliveryChanged(const IPanelControlData* p) {
    PPMLSavedBox& saved = PPMLDialogSavedBox();
    InterfacePtr<ITriStateControlData> box(QueryWidgetData<ITriStateControlData>(p, DriverWidget(kBackupCopy)));
    if (!box) return;
    if (Item(p, kDelivery) == 0) {
        saved.on = box->GetState() == ITriStateControlData::kSelected;
        box->SetState(ITriStateControlData::kUnselected, true, false);
        saved.saved = true;
    } else if (saved.saved) {
        box->SetState(saved.on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
        saved.saved = false;
    }
}

}  // namespace

DriverPrefsBlock* PPMLDialogWorkingCopy() { return PpmlCopyHolder() ? PpmlCopyHolder()->Get() : nullptr; }

PPMLSavedBox& PPMLDialogSavedBox() {
    static PPMLSavedBox saved;
    return saved;
}

void RunPPMLSetupDialog() {
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + kCreatorClass}, DriverWidget(kSwitch),
                           ServiceID{kDriverBuild.prefix + kPanelService}, DriverWidget(kSetupPanel), true))
        Driver().jobState = 0;
}

IDialog* CVPDPPMLDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(255), IDialog::kMovableModal) : nullptr;
}

CVPDPPMLDialogController::CVPDPPMLDialogController(IPMUnknown* boss) : CDialogController(boss) {
    delete PpmlCopyHolder();
    PpmlCopyHolder() = new DriverPrefsWorkingCopy();
}

CVPDPPMLDialogController::~CVPDPPMLDialogController() {
    delete PpmlCopyHolder();
    PpmlCopyHolder() = nullptr;
}

void CVPDPPMLDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    PpmlShownPanel() = std::max(0, ShownPanelIndex(this, 0));
    DriverPrefsWorkingCopy* holder = PpmlCopyHolder();
    if (!holder || !holder->Get()) return;
    holder->TakeLive();
    DriverPrefsBlock& copy = *holder->Get();
    FillSetupRows(kPPMLRows, panel, copy);
    FillPresetsPopup(PpmlPresetView(panel, copy), panel);
    FillBoundFields(kPPMLFields, kPPMLFieldCount, panel, copy);
    RefreshPPML(panel);
    HideOptions(kPPMLHidden, panel);
    for (uint32_t w : {kPrerenderDetail, kAdvanced1 + 1, kAdvanced1 + 2, kAdvanced1 + 3, kAdvanced5, kAdvanced6})
        EnableWidget(panel, DriverWidget(w), 0);
    LayOutSetupRows(kPPMLRows, panel, Driver().englishUI);
    FocusJobName(kPPMLRows, dialog, panel);
}

WidgetID CVPDPPMLDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PPMLDialogWorkingCopy();
    if (!copy) return kInvalidWidgetID;
    const WidgetID panelFailed = PanelCheck(panel, ShownPanelIndex(this, PpmlShownPanel()));
    if (panelFailed != kInvalidWidgetID) return panelFailed;
    // External data sent on to a folder or a printer travels only inside a
    // container.
    if (Item(panel, kDelivery) != 0 && Item(panel, kDataMode) != 1 && !IsWidgetOn(panel, DriverWidget(kContainer))) {
        ShowDriverMessage(43);
        return DriverWidget(kDelivery);
    }
    bool failed = false;
    const WidgetID rows = ValidateSetupRows(kPPMLRows, panel, *copy, false, &failed);
    if (failed) return rows;
    if (Item(panel, kOptimizeMode) != 0 && CountRulePages() > 0) {
        if (!AskYesNoKeyAlert(DriverKey("OptimizerLayerRuleActionWarning").c_str(), 1))
            return DriverWidget(kOptimizeMode);
        Driver().job.withoutPrerender = true;
    }
    return kInvalidWidgetID;
}

void CVPDPPMLDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = PpmlCopyHolder();
    if (holder && holder->Get()) {
        DriverPrefsBlock& copy = *holder->Get();
        ApplySetupRows(kPPMLRows, panel, copy);
        StoreSelectedPresetName(PpmlPresetView(panel, copy), panel);
        WriteBoundFields(kPPMLFields, kPPMLFieldCount, panel, copy);
        holder->CopyBack();
    } else {
        ApplyJobName(kPPMLRows, panel);
    }
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

void CVPDPPMLDialogController::UserCancelled() { Driver().jobState = 0; }

namespace {

constexpr uint32_t kPpmlPopups[] = {kKindPopup, kDelivery, kReusable, kPresets, kPageSize, kDataMode};
constexpr uint32_t kPpmlBoxes[] = {kHeightToggle, kPrerender, kAdvancedMaster};
constexpr uint32_t kPpmlTexts[] = {kPagesField, kBleed};
constexpr uint32_t kPpmlButtons[] = {kChooseFolder, kChooseReusable};

}  // namespace

void CVPDPPMLDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    for (uint32_t w : kPpmlPopups) AttachToWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kPpmlBoxes) AttachToWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kPpmlTexts) AttachToWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    for (uint32_t w : kPpmlButtons) AttachToWidget(DriverWidget(w), IID_IBOOLEANCONTROLDATA);
}

void CVPDPPMLDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    for (uint32_t w : kPpmlPopups) DetachFromWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kPpmlBoxes) DetachFromWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kPpmlTexts) DetachFromWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    for (uint32_t w : kPpmlButtons) DetachFromWidget(DriverWidget(w), IID_IBOOLEANCONTROLDATA);
}

void CVPDPPMLDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) {
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PPMLDialogWorkingCopy();
    if (!panel || !copy) return;
    if (change == kPanelSwitchedMessage) {
        InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
        int32_t& shown = PpmlShownPanel();
        if (switcher && switcher->GetSelectedIndex() != shown) {
            if (PanelCheck(panel, shown) != kInvalidWidgetID)
                switcher->SelectPanel(switcher->GetNthPanelID(shown), false);
            else
                shown = switcher->GetSelectedIndex();
        }
        RefreshPPML(panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    const uint32_t id = view ? view->GetWidgetID().Get() - kDriverBuild.prefix : 0;
    const bool on = change == kTrueStateMessage, off = change == kFalseStateMessage;
    if (change == kPopupChangedMessage) {
        if (id == kKindPopup) FocusAfterKindChange(kPPMLRows, dialog, panel);
        if (id == kPresets) OnPresetSelected(PpmlPresetView(panel, *copy), panel);
        if (id == kDelivery) OnDeliveryChanged(panel);
    } else if (on && id == kHeightToggle) {
        ToggleDialogHeight(kPPMLRows, dialog, panel);
    } else if ((on || off) && OnMasterClicked(kPPMLHidden, panel, id, on)) {
    } else if (on && id == kChooseFolder) {
        ChooseFolderInto(panel, *copy, pf::kDeliveryFolder, kFolder,
                         DriverKey("PPMLDialogZipPanelFolderPathDialogTitle").c_str(), 37);
    } else if (on && id == kChooseReusable) {
        ChooseFolderInto(panel, *copy, pf::kReusableFolder, kReusableFolder,
                         DriverKey("PPMLDialogZipPanelReusableObjectsFolderPathDialogTitle").c_str(), 59);
    }
    RefreshPPML(panel);
}

REGISTER_IMPLEMENTATION(CVPDPPMLDialogCreator, kDriverBuild.prefix + 0x1D);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogController, kDriverBuild.prefix + 0x1E);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogObserver, kDriverBuild.prefix + 0x1F);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogSetupPanelCreator, kDriverBuild.prefix + 0x20);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogOutputPanelCreator, kDriverBuild.prefix + 0x21);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogOptionsPanelCreator, kDriverBuild.prefix + 0x22);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogZipPanelCreator, kDriverBuild.prefix + 0x23);
