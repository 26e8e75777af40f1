/*
 * Runs the PDF setup dialog on a working copy of the driver preferences. The controller fills the
 * widgets from the copy, the observer reacts to changes, and confirming moves the widget values
 * back through the copy into the live block, saves them and sets the job state. Enabling is not
 * kept anywhere: RefreshPDFDialog works it out again from the widgets after a change. Most helpers
 * take widget offsets and add the build's prefix through DriverWidget. Validation runs before
 * applying, and both depend on the copy that the controller owns.
 */
#include "PDFSetupDialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverPresetTable.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "JobWork.h"
#include "PDFSettingsFields.h"
#include "PlugInRegistration.h"
#include "PrinterPopup.h"
#include "SetupDialogRows.h"
#include "SetupFields.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"

namespace {

// Popup items 0..4 stand for the output kinds 1, 5, 2, 3, 0.
constexpr int32_t kPDFItemKinds[] = {1, 5, 2, 3, 0};

// The number after the kind table is its length and must grow with it.
const SetupRowsFormat kPDFRows{pdfw::kFirstRow, 314, "PDFPagesPerJobField",
                               "PDFRecordsToProcessFieldString", kPDFItemKinds, 5, true};

// Holds the one working copy for the controller, the observer and PDFDialogWorkingCopy; it is null
// while no controller lives.
DriverPrefsWorkingCopy*& PdfSetupCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

bool On(const IPanelControlData* p, uint32_t w) { return GetWidgetState(p, DriverWidget(w)) == 2; }
// State 2 is a ticked box and 0 an empty one. Any nonzero byte ticks the box, and reading it back
// gives exactly 1 or 0.
void SetBox(const IPanelControlData* p, uint32_t w, uint8_t v) { SetWidgetState(p, DriverWidget(w), v ? 2 : 0); }
uint8_t Box(const IPanelControlData* p, uint32_t w) { return On(p, w) ? 1 : 0; }

// Gives the output kind and not the popup index: item 1, for example, is kind 5. Comparisons below
// use the kind.
int32_t Kind(const IPanelControlData* p) { return SelectedOutputKind(kPDFRows, p); }

// The item's text, translated, into a 256-byte field.
void StoreItemText(const IPanelControlData* p, uint32_t w, unsigned char* field) {
    int32_t i = GetDropDownSelection(p, DriverWidget(w));
    PMString text;
    GetDropDownItemText(text, p, DriverWidget(w), &i);
    // Translated before copying, so the field holds the words the user saw and not a key.
    text.Translate();
    CopyPMStringToPStr(text, field, 255);
}

// The hidden options: the pre-render detail under the pre-render box, four
// options under the advanced box.
constexpr uint32_t kPdfPrerenderGoverned[] = {pdfw::kPrerenderDetail};
// The first advanced option, kAdvanced1 itself, is not in this list and so is not governed by the
// advanced box.
constexpr uint32_t kPdfAdvancedGoverned[] = {pdfw::kAdvanced1 + 1, pdfw::kAdvanced1 + 2, pdfw::kAdvanced1 + 3,
                                             pdfw::kAdvanced5};
// The numbers 1 and 4 are the lengths of the two arrays and must change with them.
constexpr HiddenOptions kPdfHidden{pdfw::kPrerender, kPdfPrerenderGoverned, 1,
                                   pdfw::kAdvancedMaster, kPdfAdvancedGoverned, 4};

// Describes the PDF presets to the shared preset code: where the current settings, their name and
// the slots lie, and how to move settings between widgets and copy. It holds pointers into the
// copy and the panel, so it is built afresh for each use and must not be kept after the dialog
// closes.
PresetTableView PresetView(const IPanelControlData* panel, DriverPrefsBlock& copy) {
    PresetTableView t;
    t.current = copy.pdf.current;
    t.settingsSize = kPDFSettingsSize;
    t.currentName = copy.pdf.currentName;
    t.firstSlot = reinterpret_cast<uint8_t*>(&copy.pdf.presets[0]);
    t.popup = DriverWidget(pdfw::kPresets);
    t.dividerKey = "0x178D00kCVPDPDFDialogSetupPanelPresetsPopupItem1Key";
    t.promptKey = "0x178D00kCVPDPDFDialogSetupPanelEnterPresetNameKey";
    t.fallbackSlot = 2;
    // The panel pointer is captured by value and the copy by reference, so these calls work on the
    // real working copy and not on a duplicate.
    t.writeWidgets = [panel, &copy] { WritePDFSettingsWidgets(panel, copy); };
    t.fillWidgets = [panel, &copy] { FillPDFSettingsWidgets(panel, copy); };
    return t;
}

bool AskKey(const char* key) { return AskYesNoKeyAlert(key, 1); }

// The three performance questions; each No names its widget.
WidgetID PerformanceQuestions(const IPanelControlData* p, const DriverPrefsBlock& copy) {
    // Gives kInvalidWidgetID when no question was answered No. The first two questions exclude
    // each other, since they need different VT items. A No to the second returns at once; a No to
    // the first still lets the preflight question be asked, and a No there replaces the widget to
    // return.
    WidgetID result = kInvalidWidgetID;
    const int32_t vtItem = GetDropDownSelection(p, DriverWidget(pdfw::kVTPopup));
    const int32_t kind = Kind(p);
    // VT item 1 is stored as VT off. Kind 1 asks in any case, kind 2 only when the pages per job
    // differ from 1: 4 pages ask, 1 page does not. The question comes last in the condition, so no
    // alert appears when it does not apply.
    if (vtItem == 1 && (kind == 1 || (kind == 2 && copy.pagesPerJob != 1)) &&
        !AskKey("0x178C00kCVPDStandardPDFPerformanceWarningMsgKey"))
        result = DriverWidget(pdfw::kVTPopup);
    if (vtItem == 0 && GetDropDownSelection(p, DriverWidget(pdfw::kOptimizeMode)) == 0 &&
        !AskKey("0x178C00kCVPDPDFVTOptimizerPerformanceWarningMsgKey"))
        return DriverWidget(pdfw::kOptimizeMode);
    const uint8_t* f = Work().findings;
    // The alert is put together from a start, one part for each finding that is set, and an end.
    // With findings 1, 0, 1 the user reads the start, the embedded part, the overset part and the
    // end.
    if (On(p, pdfw::kPreflight) && (f[0] || f[1] || f[2])) {
        std::string text;
        auto add = [&text](const char* key) { text += PMString(key, PMString::kTranslateDuringCall).GetUTF8String(); };
        add("0x178E00kCVPDPDFVTDocumentPerformanceWarningMsgStartKey");
        if (f[0]) add("0x178E00kCVPDPDFVTDocumentPerformanceWarningMsgEmbeddedKey");
        if (f[1]) add("0x178E00kCVPDPDFVTDocumentPerformanceWarningMsgRulesKey");
        if (f[2]) add("0x178E00kCVPDPDFVTDocumentPerformanceWarningMsgOversetInlinesKey");
        add("0x178E00kCVPDPDFVTDocumentPerformanceWarningMsgEndKey");
        // The parts were translated one by one, so the joined text is marked as not to be
        // translated again.
        if (!AskYesNoPMStringAlert(PMString::FromUTF8(text, nullptr, PMString::kNoTranslate), 1))
            result = DriverWidget(pdfw::kPreflight);
    }
    return result;
}

bool FolderCheckFails(const IPanelControlData* p) {
    // Item 1 is delivery to a folder. With another delivery the folder text is not looked at, so
    // an old or empty path cannot block the dialog.
    return GetDropDownSelection(p, DriverWidget(pdfw::kDelivery)) == 1 && FolderTextRefused(p, pdfw::kFolder, 37);
}

void ChooseDeliveryFolder(const IPanelControlData* p, DriverPrefsBlock& copy) {
    // The temporary key string lives until the whole call has ended, so passing its c_str() is
    // valid.
    ChooseFolderInto(p, copy, pdffield::kDeliveryFolder, pdfw::kFolder,
                     DriverKey("PDFDialogZipPanelFolderPathDialogTitle", true).c_str(), 37);
}

}  // namespace

DriverPrefsBlock* PDFDialogWorkingCopy() { return PdfSetupCopyHolder() ? PdfSetupCopyHolder()->Get() : nullptr; }

int32_t& PDFDialogShownPanel() {
    static int32_t shown = 0;
    return shown;
}

// Shows the settings of a block in the widgets and is also the preset code's way to show a chosen
// preset. It does not touch enabling, so a refresh has to follow.
void FillPDFSettingsWidgets(const IPanelControlData* p, const DriverPrefsBlock& c) {
    SetBox(p, pdfw::kPrerender, GetPrefsByte(c, pdffield::kPrerender));
    // The optimize mode is stored counting from 1 and the popup counts from 0, so stored 3 selects
    // item 2. Delivery below works the same way, while the reuse mode is stored as the index
    // itself.
    SelectDropDownItem(p, DriverWidget(pdfw::kOptimizeMode), GetPrefsInt(c, pdffield::kOptimizeMode) - 1);
    SelectDropDownItem(p, DriverWidget(pdfw::kReuseMode), GetPrefsInt(c, pdffield::kReuseMode));
    SetBox(p, pdfw::kDisplayFlag, GetPrefsByte(c, pdffield::kDisplayFlag));
    SetBox(p, pdfw::kPreflight, GetPrefsByte(c, pdffield::kUsePreflightInfo));
    SetBox(p, pdfw::kMoveToFolder, GetPrefsByte(c, pdffield::kMoveToOutputFolder));
    SetBox(p, pdfw::kPrerenderDetail, GetPrefsByte(c, pdffield::kPrerenderDetail));
    SetBox(p, pdfw::kAdvancedMaster, GetPrefsByte(c, pdffield::kAdvancedOptions));
    SetBox(p, pdfw::kDocParts, GetPrefsByte(c, pdffield::kVTDocumentParts));
    // The popup runs opposite to the byte: VT on is item 0, VT off is item 1.
    SelectDropDownItem(p, DriverWidget(pdfw::kVTPopup), GetPrefsByte(c, pdffield::kVT) ? 0 : 1);
    SetBox(p, pdfw::kSuppressProgress, GetPrefsByte(c, pdffield::kSuppressProgress));
    // The fifth option has a widget ID outside the run of the first four, but its byte follows
    // theirs, hence the separate line with offset 4.
    for (uint32_t i = 0; i < 4; ++i) SetBox(p, pdfw::kAdvanced1 + i, GetPrefsByte(c, pdffield::kAdvancedOption1 + i));
    SetBox(p, pdfw::kAdvanced5, GetPrefsByte(c, pdffield::kAdvancedOption1 + 4));
    SetBox(p, pdfw::kZip, GetPrefsByte(c, pdffield::kZipOutput));
    SelectDropDownItem(p, DriverWidget(pdfw::kDelivery), GetPrefsInt(c, pdffield::kDelivery) - 1);
    FillPrinterSelection(p, pdfw::kPrinter, PrefsBytes(c) + pdffield::kPrinterName);
    // The path is passed as untranslatable text, so it is shown as stored and not looked up as a
    // key.
    SetWidgetTextTranslatable(p, DriverWidget(pdfw::kFolder),
                              PMString::FromUTF8(GetPrefsFolder(c), nullptr, PMString::kNoTranslate), false);
}

// The reverse of FillPDFSettingsWidgets, writing to the block it is given. Two values depend on
// more than their own widget: document parts on the output kind, and the reuse mode on the
// optimize popup.
void WritePDFSettingsWidgets(const IPanelControlData* p, DriverPrefsBlock& c) {
    const int32_t kind = Kind(p);
    SetPrefsByte(c, pdffield::kPrerender, Box(p, pdfw::kPrerender));
    SetPrefsByte(c, pdffield::kUsePreflightInfo, Box(p, pdfw::kPreflight));
    SetPrefsByte(c, pdffield::kMoveToOutputFolder, Box(p, pdfw::kMoveToFolder));
    SetPrefsByte(c, pdffield::kPrerenderDetail, Box(p, pdfw::kPrerenderDetail));
    SetPrefsByte(c, pdffield::kAdvancedOptions, Box(p, pdfw::kAdvancedMaster));
    // Kind 5 has no document parts, so 0 is stored even if the disabled box is still ticked.
    SetPrefsByte(c, pdffield::kVTDocumentParts, kind == 5 ? 0 : Box(p, pdfw::kDocParts));
    SetPrefsByte(c, pdffield::kSuppressProgress, Box(p, pdfw::kSuppressProgress));
    for (uint32_t i = 0; i < 4; ++i) SetPrefsByte(c, pdffield::kAdvancedOption1 + i, Box(p, pdfw::kAdvanced1 + i));
    SetPrefsByte(c, pdffield::kAdvancedOption1 + 4, Box(p, pdfw::kAdvanced5));
    const int32_t mode = GetDropDownSelection(p, DriverWidget(pdfw::kOptimizeMode));
    SetPrefsInt(c, pdffield::kOptimizeMode, mode + 1);
    // Item 2 stores optimize mode 3 and reuse mode 2; items 0 and 1 store modes 1 and 2 with reuse
    // mode 0.
    SetPrefsInt(c, pdffield::kReuseMode, mode == 2 ? 2 : 0);
    StoreItemText(p, pdfw::kOptimizeMode, PrefsPStr(c, pdffield::kOptimizeModeName));
    SetPrefsByte(c, pdffield::kVT, GetDropDownSelection(p, DriverWidget(pdfw::kVTPopup)) == 0 ? 1 : 0);
    SetPrefsByte(c, pdffield::kZipOutput, Box(p, pdfw::kZip));
    SetPrefsInt(c, pdffield::kDelivery, GetDropDownSelection(p, DriverWidget(pdfw::kDelivery)) + 1);
    StoreItemText(p, pdfw::kDelivery, PrefsPStr(c, pdffield::kDeliveryName));
    // Zeroed in full, so with no printer selected the 256 bytes copied below form an empty name
    // and no old bytes stay in the field.
    PStr255 printer = {0};
    const int32_t pi = GetDropDownSelection(p, DriverWidget(pdfw::kPrinter));
    if (pi >= 0) GetDropDownItemPStr(p, DriverWidget(pdfw::kPrinter), pi, printer, 255);
    std::memcpy(PrefsPStr(c, pdffield::kPrinterName), printer, 256);
    SetPrefsFolder(c, GetWidgetText(p, DriverWidget(pdfw::kFolder)).GetUTF8String());
}

// Brings the enabling of the widgets in line with their present values. It is run after filling
// and at the end of the observer's updates, so it must give the same result when repeated.
void RefreshPDFDialog(const IPanelControlData* p) {
    RefreshSetupRows(kPDFRows, p);
    if (DriverPrefsBlock* copy = PDFDialogWorkingCopy()) EnablePresetCommands(PresetView(p, *copy), p);
    const int32_t kind = Kind(p);
    EnableWidget(p, DriverWidget(pdfw::kDocParts), GetDropDownSelection(p, DriverWidget(pdfw::kVTPopup)) == 0 && kind != 5 ? 1 : 0);
    // Kind 5 forces the first delivery item and no zip. This must come before the delivery is read
    // below: if a folder was selected, the delivery is now 0, and the folder and printer widgets
    // are disabled with it.
    if (kind == 5) {
        SelectDropDownItemEx(p, DriverWidget(pdfw::kDelivery), 0, true, false);
        InterfacePtr<ITriStateControlData> zip(QueryWidgetData<ITriStateControlData>(p, DriverWidget(pdfw::kZip)));
        // The last argument switches off the change notice, so clearing the box here does not send
        // observers a message.
        if (zip) zip->SetState(0, true, false);
    }
    for (uint32_t w : {pdfw::kDeliveryLabel, pdfw::kDelivery, pdfw::kZip}) EnableWidget(p, DriverWidget(w), kind != 5 ? 1 : 0);
    const int32_t delivery = GetDropDownSelection(p, DriverWidget(pdfw::kDelivery));
    for (uint32_t w : {pdfw::kPrinterLabel, pdfw::kPrinter}) EnableWidget(p, DriverWidget(w), delivery == 2 ? 1 : 0);
    for (uint32_t w : {pdfw::kFolderLabel, pdfw::kFolder, pdfw::kChooseFolder})
        EnableWidget(p, DriverWidget(w), delivery == 1 ? 1 : 0);
}

// The dialog.

void RunPDFSetupDialog() {
    // On success nothing is set here, because the controller has already put the outcome into the
    // job state, 5 for confirmed and 0 for cancelled.
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + pdfw::kCreatorClass}, DriverWidget(pdfw::kSwitch),
                           ServiceID{kDriverBuild.prefix + pdfw::kPanelService}, DriverWidget(pdfw::kSetupPanel), true)) {
        // Without the dialog the job cannot be set up: it ends.
        Driver().jobState = 0;
    }
}

IDialog* CVPDPDFDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(260), IDialog::kMovableModal) : nullptr;
}

CVPDPDFDialogController::CVPDPDFDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // A copy left by an earlier controller is freed first, so the holder never loses track of one.
    delete PdfSetupCopyHolder();
    PdfSetupCopyHolder() = new DriverPrefsWorkingCopy();
}

CVPDPDFDialogController::~CVPDPDFDialogController() {
    delete PdfSetupCopyHolder();
    PdfSetupCopyHolder() = nullptr;
}

void CVPDPDFDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelSwitcher> switcher(dialog ? dialog->QueryPanelSwitcher() : nullptr);
    PDFDialogShownPanel() = switcher ? std::max(0, switcher->GetSelectedIndex()) : 0;
    DriverPrefsWorkingCopy* holder = PdfSetupCopyHolder();
    // Without a block there is nothing to show, and the widgets keep their resource state.
    // PDFDialogWorkingCopy is then null too, which the validation and the observer test for.
    if (!holder || !holder->Get()) return;
    // The live values must be taken before anything is filled, as the steps below read from the
    // copy.
    holder->TakeLive();
    DriverPrefsBlock& copy = *holder->Get();
    FillSetupRows(kPDFRows, panel, copy);
    FillPresetsPopup(PresetView(panel, copy), panel);
    FillPDFSettingsWidgets(panel, copy);
    // Comes after the fills because it reads the kind, VT and delivery from the widgets and not
    // from the copy.
    RefreshPDFDialog(panel);
    HideOptions(kPdfHidden, panel);
    DisableHiddenOptions(kPdfHidden, panel);
    LayOutSetupRows(kPDFRows, panel, Driver().englishUI);
    FocusJobName(kPDFRows, dialog, panel);
}

// Checks in order of severity: the folder, the setup rows, the needs of kind 5, and last the
// performance questions. Returning a widget keeps the dialog open at that place; kInvalidWidgetID
// lets it be applied.
WidgetID CVPDPDFDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PDFDialogWorkingCopy();
    if (!copy) return kInvalidWidgetID;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelSwitcher> switcher(dialog ? dialog->QueryPanelSwitcher() : nullptr);
    const int32_t shown = switcher ? switcher->GetSelectedIndex() : PDFDialogShownPanel();
    // The folder is checked here just for the case that the output panel is showing. When the user
    // leaves that panel, the observer makes the same check.
    if (shown == kPDFOutputPanelIndex && FolderCheckFails(panel)) return DriverWidget(pdfw::kFolder);
    bool failed = false;
    WidgetID result = ValidateSetupRows(kPDFRows, panel, *copy, false, &failed);
    if (!failed && Kind(panel) == 5) {
        // Kind 5 works with a fixed 1000 pages per job, set here in the copy and again when
        // applying, whatever the pages field says.
        copy->pagesPerJob = 1000;
        // Kind 5 needs at least one tagged name box in the document; with none the user gets an
        // alert and is sent to the pages field.
        if (CountTaggedNameBoxItems() <= 0) {
            ShowErrorAlertCStr("0x178C00kCVPDErrorSinglePDFFilesNoFilenameControlBoxKey");
            failed = true;
            result = DriverWidget(pdfw::kPagesField);
        }
    }
    // The flag decides, not the widget, and the questions are kept back until the errors are gone,
    // so nobody answers them for settings that are refused anyway.
    if (failed) return result;
    return PerformanceQuestions(panel, *copy);
}

void CVPDPDFDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = PdfSetupCopyHolder();
    // Stands outside the test for the copy, so the job name is applied even without one.
    ApplyJobName(kPDFRows, panel);
    if (holder && holder->Get()) {
        DriverPrefsBlock& copy = *holder->Get();
        const int32_t kind = Kind(panel);
        copy.outputKind = kind;
        if (kind == 5) {
            copy.pagesPerJob = 1000;
        } else {
            int32_t pages = 0;
            // A text that cannot be read as a number leaves the pages per job in the copy as they
            // were.
            if (ReadPagesNumber(GetWidgetText(panel, DriverWidget(pdfw::kPagesField)), &pages)) copy.pagesPerJob = pages;
        }
        // With no preset selected the name stays all zero, and copying the full 256 bytes clears
        // the former one.
        PStr255 preset = {0};
        const int32_t i = GetDropDownSelection(panel, DriverWidget(pdfw::kPresets));
        if (i >= 0) GetDropDownItemPStr(panel, DriverWidget(pdfw::kPresets), i, preset, 255);
        std::memcpy(copy.pdf.currentName, preset, 256);
        WritePDFSettingsWidgets(panel, copy);
        // Must follow the last write to the copy and precede the save; a later change to the copy
        // would miss the live block.
        holder->CopyBack();
    }
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

// Nothing is copied back: the edits stay in the working copy and go with it when the controller is
// destroyed.
void CVPDPDFDialogController::UserCancelled() { Driver().jobState = 0; }

// The observer.

namespace {

// These lists drive both attaching and detaching, so a widget added to one of them is handled on
// both sides. The list also sets the protocol that is watched, so a popup must not be put among
// the boxes.
constexpr uint32_t kPopups[] = {pdfw::kKindPopup, pdfw::kDelivery, pdfw::kOptimizeMode, pdfw::kVTPopup,
                                pdfw::kPresets, 0x192};
constexpr uint32_t kBoxes[] = {pdfw::kHeightToggle, pdfw::kPrerender, pdfw::kAdvancedMaster, pdfw::kDocPartsSwitch,
                               pdfw::kPreflight};
constexpr uint32_t kTexts[] = {pdfw::kPagesField, 0x19A};

}  // namespace

void CVPDPDFDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    for (uint32_t w : kPopups) AttachToWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kBoxes) AttachToWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kTexts) AttachToWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    AttachToWidget(DriverWidget(pdfw::kChooseFolder), IID_IBOOLEANCONTROLDATA);
}

// Mirrors AutoAttach with the same widgets and protocols; an attachment made there and not undone
// here would remain.
void CVPDPDFDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    for (uint32_t w : kPopups) DetachFromWidget(DriverWidget(w), IID_ISTRINGLISTCONTROLDATA);
    for (uint32_t w : kBoxes) DetachFromWidget(DriverWidget(w), IID_ITRISTATECONTROLDATA);
    for (uint32_t w : kTexts) DetachFromWidget(DriverWidget(w), IID_ITEXTCONTROLDATA);
    DetachFromWidget(DriverWidget(pdfw::kChooseFolder), IID_IBOOLEANCONTROLDATA);
}

// Handles a panel switch first and returns; other changes go through one chain of cases and end in
// a refresh, even when no case applies. The base class is called first so its own handling is done
// before the widgets are read.
void CVPDPDFDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) {
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PDFDialogWorkingCopy();
    // Messages that arrive while there is no panel or working copy are ignored, since the cases
    // below use both.
    if (!panel || !copy) return;
    if (change == kPanelSwitchedMessage) {
        InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
        const int32_t now = switcher ? switcher->GetSelectedIndex() : -1;
        int32_t& shown = PDFDialogShownPanel();
        if (switcher && now != shown) {
            // Leaving the output panel with a refused folder turns the dialog back to it. `shown`
            // keeps the old index, so if the way back brings another switch message, both indexes
            // agree and the check is not repeated.
            if (shown == kPDFOutputPanelIndex && FolderCheckFails(panel)) {
                switcher->SelectPanel(switcher->GetNthPanelID(shown), false);
            } else {
                shown = now;
            }
        }
        RefreshPDFDialog(panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // Taking off the prefix gives the offset that the pdfw constants use, so the same comparisons
    // hold for any build. A subject without a view becomes 0.
    const uint32_t id = view ? view->GetWidgetID().Get() - kDriverBuild.prefix : 0;
    const bool on = change == kTrueStateMessage, off = change == kFalseStateMessage;
    // The kind popup and the presets need more than a refresh: one moves the focus, the other
    // loads settings into the copy and widgets. The other popups fall through to the refresh
    // below.
    if (change == kPopupChangedMessage && id == pdfw::kKindPopup) {
        FocusAfterKindChange(kPDFRows, dialog, panel);
    } else if (change == kPopupChangedMessage && id == pdfw::kPresets) {
        OnPresetSelected(PresetView(panel, *copy), panel);
    } else if (on && id == pdfw::kHeightToggle) {
        ToggleDialogHeight(kPDFRows, dialog, panel);
    } else if ((on || off) && OnMasterClicked(kPdfHidden, panel, id, on)) {
        // The secret click (Ctrl and F2) shows the hidden boxes and leaves
        // the box as it was.
    } else if ((on || off) && id == pdfw::kDocPartsSwitch) {
        if (off) SetWidgetState(panel, DriverWidget(pdfw::kDocParts), 0);
        EnableWidget(panel, DriverWidget(pdfw::kDocParts), on ? 1 : 0);
    } else if (on && id == pdfw::kChooseFolder) {
        ChooseDeliveryFolder(panel, *copy);
    }
    RefreshPDFDialog(panel);
}

// The implementation IDs are offsets from the build's prefix and have to agree with those the
// plug-in's resources use, or the classes are not found.
REGISTER_IMPLEMENTATION(CVPDPDFDialogCreator, kDriverBuild.prefix + 0x10B);
REGISTER_IMPLEMENTATION(CVPDPDFDialogController, kDriverBuild.prefix + 0x10C);
REGISTER_IMPLEMENTATION(CVPDPDFDialogObserver, kDriverBuild.prefix + 0x10D);
REGISTER_IMPLEMENTATION(CVPDPDFDialogSetupPanelCreator, kDriverBuild.prefix + 0x10E);
REGISTER_IMPLEMENTATION(CVPDPDFDialogOutputPanelCreator, kDriverBuild.prefix + 0x10F);
REGISTER_IMPLEMENTATION(CVPDPDFDialogOptionsPanelCreator, kDriverBuild.prefix + 0x110);
REGISTER_IMPLEMENTATION(CVPDPDFDialogZipPanelCreator, kDriverBuild.prefix + 0x111);
