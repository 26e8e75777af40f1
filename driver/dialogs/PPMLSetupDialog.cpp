/*
 * Supplies the PPML set-up dialog with its data and callbacks: tables that bind widgets to fields
 * of the PPML settings, and functions that enable rows, check input and answer messages.
 * PPMLSetupFormat gathers them all into one static format, through which the working copy is
 * found. The working copy pointer, the shown panel and the remembered backup-copy box live in
 * function-local statics, so they outlast single calls. RunPPMLSetupDialog opens the dialog and
 * CreateDialog builds its window; the registrations at the end tie the classes to the build's IDs.
 */
#include "PPMLSetupDialog.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "PDFSettingsFields.h"
#include "PagedSetupDialog.h"
#include "PlugInRegistration.h"
#include "SetupFields.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"

// The helpers see the dialog's widget names unqualified; a named
// namespace keeps them from meeting another dialog's in one unit.
namespace ppml_setup {

using namespace ppmlw;
namespace pf = ppmlfield;

constexpr int32_t kPPMLItemKinds[] = {1, 2, 3};
// Used twice: as the first member of the format and by PpmlLaterChecks when it validates the rows,
// so both work from one description.
const SetupRowsFormat kPPMLRows{kFirstRow, 429, "PPMLPagesPerJobField", "PPMLRecordsToProcessFieldString",
                                kPPMLItemKinds, 3, true, false};

// In these name tables a string's position is its popup item number. PpmlLaterChecks relies on
// item 1 here being internal data.
const char* const kDataModeNames[] = {"External Data", "Internal Data"};
const char* const kImageModeNames[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
const char* const kOptimizeNames[] = {"Off", "Document Pages Only", "Document and Master Pages"};
// The order is fixed by the code that compares item numbers: 0 prompts, 1 needs a folder, 2 needs
// a printer. Reordering the strings would enable the wrong rows and check the wrong folder.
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
// Follows the table by itself when a binding is added. The name counts inside the bindings are
// literals and have to be kept equal to the length of their name tables.
constexpr std::size_t kPPMLFieldCount = sizeof kPPMLFields / sizeof kPPMLFields[0];

constexpr PageSizeWidgets kPPMLPage{kPageSize, kWidth, kHeight, kBleed};

constexpr uint32_t kPrerenderGoverned[] = {kPrerenderDetail};
// kAdvanced1 itself is not in the list, so five widgets are governed by the master box. The 1 and
// the 5 in kPPMLHidden are the lengths of these two arrays and must change with them.
constexpr uint32_t kAdvancedGoverned[] = {kAdvanced1 + 1, kAdvanced1 + 2, kAdvanced1 + 3, kAdvanced5, kAdvanced6};
constexpr HiddenOptions kPPMLHidden{kPrerender, kPrerenderGoverned, 1, kAdvancedMaster, kAdvancedGoverned, 5};

// Returns a reference, so whoever holds the format can set or clear the pointer as well as read
// it. It is null until somebody sets it.
DriverPrefsWorkingCopy*& PpmlCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

int32_t& PpmlShownPanel() {
    static int32_t shown = 0;
    return shown;
}

// The string is static because the returned pointer refers to its buffer; a local string would
// leave the caller with a dangling pointer. The key is built once, on the first call.
const char* PpmlDividerKey() {
    static const std::string key = DriverKey("PPMLDialogSetupPanelPresetsPopupItem1");
    return key.c_str();
}

const char* PpmlPromptKey() {
    static const std::string key = DriverKey("PPMLDialogSetupPanelEnterPresetName");
    return key.c_str();
}

// Derives the enabled state of the delivery rows from the two popups. With delivery item 1 the
// three folder widgets and the backup box are enabled and the printer pair is disabled; with item
// 2 the printer pair replaces the folder widgets. The reusable-objects rows depend on their own
// popup alone.
void RefreshPpmlRows(const IPanelControlData* p) {
    EnableWidget(p, DriverWidget(kOutputBox2), 0);
    EnableWidget(p, DriverWidget(kDeliveryLabel), 1);
    EnableWidget(p, DriverWidget(kDelivery), 1);
    const int32_t delivery = PopupItem(p, kDelivery);
    for (uint32_t w : {kPrinterLabel, kPrinter}) EnableWidget(p, DriverWidget(w), delivery == 2 ? 1 : 0);
    for (uint32_t w : {kFolderLabel, kFolder, kChooseFolder}) EnableWidget(p, DriverWidget(w), delivery == 1 ? 1 : 0);
    const int16_t reusable = PopupItem(p, kReusable) == 1 ? 1 : 0;
    for (uint32_t w : {kReusableLabel, kReusableFolder, kChooseReusable}) EnableWidget(p, DriverWidget(w), reusable);
    // Matches OnPpmlDeliveryChanged, which turns this box off for item 0.
    EnableWidget(p, DriverWidget(kBackupCopy), delivery != 0 ? 1 : 0);
}

// Leaving the ZIP panel, or OK on it: the folders the deliveries name.
WidgetID PpmlFolderCheck(const IPanelControlData* p) {
    WidgetID failed = kInvalidWidgetID;
    // The numbers 37 and 59 go with the delivery folder and the reusable folder; HandlePpmlMessage
    // passes the same pair to the choosers.
    if (PopupItem(p, kDelivery) == 1 && FolderTextRefused(p, kFolder, 37)) failed = DriverWidget(kFolder);
    // Runs even when the first folder was refused, and overwrites its result: with both refused,
    // the reusable folder's widget is returned.
    if (PopupItem(p, kReusable) == 1 && FolderTextRefused(p, kReusableFolder, 59))
        failed = DriverWidget(kReusableFolder);
    return failed;
}

// Runs three checks in order and returns the widget of the first that fails, or kInvalidWidgetID
// when all pass. For example, delivery item 1 with data mode 0 and the container box off stops at
// the first check and returns the delivery popup.
WidgetID PpmlLaterChecks(const IPanelControlData* p, DriverPrefsBlock& copy) {
    // External data sent on to a folder or a printer travels only inside a
    // container.
    if (PopupItem(p, kDelivery) != 0 && PopupItem(p, kDataMode) != 1 && !IsWidgetOn(p, DriverWidget(kContainer))) {
        ShowDriverMessage(43);
        return DriverWidget(kDelivery);
    }
    // Success is told by this flag, not by the returned ID, so the ID is passed on only when the
    // flag is set.
    bool failed = false;
    const WidgetID rows = ValidateSetupRows(kPPMLRows, p, copy, false, &failed);
    if (failed) return rows;
    // The question comes up only when optimizing is not "Off" and CountRulePages finds at least
    // one page. Declining returns the optimize popup as the failed widget.
    if (PopupItem(p, kOptimizeMode) != 0 && CountRulePages() > 0) {
        if (!AskYesNoKeyAlert(DriverKey("OptimizerLayerRuleActionWarning").c_str(), 1))
            return DriverWidget(kOptimizeMode);
        // Written to the running job, not to the working copy. As this is the last check, a
        // refusal above never sets it.
        Driver().job.withoutPrerender = true;
    }
    return kInvalidWidgetID;
}

// "Prompt for Folder" shows a folder chooser anyway: a backup copy means
// nothing there, so the box is turned off and its state kept until another
// delivery is chosen.
void OnPpmlDeliveryChanged(const IPanelControlData* p) {
    // The remembered state is kept outside this function because it must survive from one popup
    // message to a later one.
    PPMLSavedBox& saved = PPMLDialogSavedBox();
    InterfacePtr<ITriStateControlData> box(QueryWidgetData<ITriStateControlData>(p, DriverWidget(kBackupCopy)));
    if (!box) return;
    if (PopupItem(p, kDelivery) == 0) {
        // Has to be read before the next line clears the box, or the user's choice would be lost.
        saved.on = box->GetState() == ITriStateControlData::kSelected;
        box->SetState(ITriStateControlData::kUnselected, true, false);
        saved.saved = true;
    } else if (saved.saved) {
        // Restores once only. With the box on, choosing item 0 stores on and clears it; choosing
        // item 2 turns it on again and drops the saved mark, so a later move from 2 to 1 leaves
        // the box as the user set it.
        box->SetState(saved.on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
        saved.saved = false;
    }
}

// Takes the widget as an offset without the build's prefix. True means the message was dealt with
// here; false leaves it to the caller.
bool HandlePpmlMessage(const IPanelControlData* p, DriverPrefsBlock& copy, uint32_t id, MessageID change) {
    if (change == kPopupChangedMessage && id == kDelivery) {
        OnPpmlDeliveryChanged(p);
    } else if (change == kTrueStateMessage && id == kChooseFolder) {
        ChooseFolderInto(p, copy, pf::kDeliveryFolder, kFolder,
                         DriverKey("PPMLDialogZipPanelFolderPathDialogTitle").c_str(), 37);
    } else if (change == kTrueStateMessage && id == kChooseReusable) {
        ChooseFolderInto(p, copy, pf::kReusableFolder, kReusableFolder,
                         DriverKey("PPMLDialogZipPanelReusableObjectsFolderPathDialogTitle").c_str(), 59);
    } else {
        return false;
    }
    return true;
}

// Of the widgets in these four lists, HandlePpmlMessage acts on kDelivery and the two folder
// buttons; for the others it returns false.
constexpr uint32_t kPpmlPopups[] = {kKindPopup, kDelivery, kReusable, kPresets, kPageSize, kDataMode};
constexpr uint32_t kPpmlBoxes[] = {kHeightToggle, kPrerender, kAdvancedMaster};
constexpr uint32_t kPpmlTexts[] = {kPagesField, kBleed};
constexpr uint32_t kPpmlButtons[] = {kChooseFolder, kChooseReusable};

}  // namespace ppml_setup

const PagedSetupFormat& PPMLSetupFormat() {
    using namespace ppml_setup;
    // The values are matched to the members by position, so their order must follow
    // PagedSetupFormat. The offsetof entries locate the PPML settings, their name and the presets
    // inside whichever DriverPrefsBlock is in use.
    static const PagedSetupFormat f{kPPMLRows,
                                    kJobName,
                                    kPPMLFields,
                                    kPPMLFieldCount,
                                    kPPMLPage,
                                    kPPMLHidden,
                                    offsetof(DriverPrefsBlock, ppml.current),
                                    kPPMLSettingsSize,
                                    offsetof(DriverPrefsBlock, ppml.currentName),
                                    offsetof(DriverPrefsBlock, ppml.presets),
                                    kPresets,
                                    PpmlDividerKey,
                                    PpmlPromptKey,
                                    {kPpmlPopups, std::size(kPpmlPopups)},
                                    {kPpmlBoxes, std::size(kPpmlBoxes)},
                                    {kPpmlTexts, std::size(kPpmlTexts)},
                                    {kPpmlButtons, std::size(kPpmlButtons)},
                                    RefreshPpmlRows,
                                    PpmlFolderCheck,
                                    PpmlLaterChecks,
                                    HandlePpmlMessage,
                                    PpmlCopyHolder,
                                    PpmlShownPanel};
    return f;
}

DriverPrefsBlock* PPMLDialogWorkingCopy() { return PagedDialogWorkingCopy(PPMLSetupFormat()); }

PPMLSavedBox& PPMLDialogSavedBox() {
    static PPMLSavedBox saved;
    return saved;
}

void RunPPMLSetupDialog() {
    using namespace ppmlw;
    // A false result sets job state 0, the state that Cancel sets in the PDF dialog.
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + kCreatorClass}, DriverWidget(kSwitch),
                           ServiceID{kDriverBuild.prefix + kPanelService}, DriverWidget(kSetupPanel), true))
        Driver().jobState = 0;
}

// Returns null when the session yields no dialog manager, so the caller must allow for that.
IDialog* CVPDPPMLDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(255), IDialog::kMovableModal) : nullptr;
}

// Each offset must stay unique within the build's prefix, since it identifies one implementation.
REGISTER_IMPLEMENTATION(CVPDPPMLDialogCreator, kDriverBuild.prefix + 0x1D);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogController, kDriverBuild.prefix + 0x1E);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogObserver, kDriverBuild.prefix + 0x1F);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogSetupPanelCreator, kDriverBuild.prefix + 0x20);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogOutputPanelCreator, kDriverBuild.prefix + 0x21);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogOptionsPanelCreator, kDriverBuild.prefix + 0x22);
REGISTER_IMPLEMENTATION(CVPDPPMLDialogZipPanelCreator, kDriverBuild.prefix + 0x23);
