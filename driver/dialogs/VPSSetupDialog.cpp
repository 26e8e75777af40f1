/*
 * Describes the VPS set-up dialog to the paged dialog code: tables tie its widgets to offsets in
 * the preferences, and small callbacks refresh, check and answer messages. VPSSetupFormat gathers
 * them into one record built on first use, through which the working copy is also reached. The
 * callbacks decide from the widgets' present states, so the delivery popup governs both what is
 * enabled and what is checked. Two function statics, the working-copy pointer and the shown panel,
 * outlast a single opening of the dialog. RunVPSSetupDialog opens it, and the registrations at the
 * end bind its classes to the build's IDs.
 */
#include "VPSSetupDialog.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PDFSettingsFields.h"
#include "PagedSetupDialog.h"
#include "PlugInRegistration.h"
#include "SetupFields.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"

// The helpers see the dialog's widget names unqualified; a named
// namespace keeps them from meeting another dialog's in one unit.
namespace vps_setup {

using namespace vpsw;
namespace pf = vpsfield;

// Popup item 0 is kind 1, item 1 kind 2 and item 2 kind 3.
constexpr int32_t kVPSItemKinds[] = {1, 2, 3};
// The bottom moves between 314 and the common collapsed height. The last two flags pass the shown
// job name through the sanitiser and take both keys from the second ID block.
const SetupRowsFormat kVPSRows{kFirstRow, 314, "VPSPagesPerJobField", "VPSRecordsToProcessFieldString",
                               kVPSItemKinds, 3, true, true};

// Each list is indexed by popup item, and the name is stored beside the item plus one: "Duplex
// Head To Toe" is item 1, stored as 2. Reordering a list would give saved numbers another meaning.
const char* const kDuplexNames[] = {"Simplex", "Duplex Head To Toe", "Duplex Head To Head"};
const char* const kImageDataNames[] = {"External Data", "Internal Data"};
const char* const kImagesNames[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
const char* const kPageScopeNames[] = {"Off", "Document Pages Only", "Document and Master Pages"};
// The positions are also tested as numbers below: 1 needs a folder and 2 a printer.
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
// Counted from the table, so a binding added there is filled and written without another change.
// In it, an offset of + 4 puts the text right behind the four-byte number.
constexpr std::size_t kVPSFieldCount = sizeof kVPSFields / sizeof kVPSFields[0];

// Width comes before height here, while the field table lists height first. All four are plain
// offsets, so a swap would still compile.
constexpr PageSizeWidgets kVPSPage{kPageSize, kWidth, kHeight, kBleed};

constexpr uint32_t kOptionAGoverned[] = {kOptionADetail};
// The last box has a widget name of its own, although its byte directly follows those of the other
// three.
constexpr uint32_t kOptionBGoverned[] = {kOptionB1, kOptionB1 + 1, kOptionB1 + 2, kOptionB4};
// The counts 1 and 4 are written by hand and must follow the two arrays above.
constexpr HiddenOptions kVPSHidden{kOptionA, kOptionAGoverned, 1, kOptionB, kOptionBGoverned, 4};

// Answers the pointer by reference, so a caller can set or clear it as well as read it. It starts
// null, and nothing is allocated or freed here.
DriverPrefsWorkingCopy*& VpsCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

int32_t& VpsShownPanel() {
    static int32_t shown = 0;
    return shown;
}

const char* VpsDividerKey() {
    // The static string keeps the returned pointer valid for as long as the program runs; c_str()
    // of a local one would dangle on return.
    static const std::string key = DriverKey("VPSDialogSetupPanelPresetsPopupItem1", true);
    return key.c_str();
}

const char* VpsPromptKey() {
    static const std::string key = DriverKey("VPSDialogSetupPanelEnterPresetName", true);
    return key.c_str();
}

void RefreshVpsRows(const IPanelControlData* p) {
    // Disabled on each refresh but still bound in kVPSFields, so its stored state is shown and
    // written back even though the user cannot change it.
    EnableWidget(p, DriverWidget(kFlag2), 0);
    EnableWidget(p, DriverWidget(kDeliveryLabel), 1);
    EnableWidget(p, DriverWidget(kDelivery), 1);
    const int32_t delivery = PopupItem(p, kDelivery);
    // Delivery 0 disables both groups, 1 enables the folder's and 2 the printer's. Disabled
    // widgets keep their contents, so switching back loses nothing.
    for (uint32_t w : {kPrinterLabel, kPrinter}) EnableWidget(p, DriverWidget(w), delivery == 2 ? 1 : 0);
    for (uint32_t w : {kFolderLabel, kFolder, kChooseFolder}) EnableWidget(p, DriverWidget(w), delivery == 1 ? 1 : 0);
}

// Leaving the ZIP panel, or OK on it: the folder the delivery names.
WidgetID VpsFolderCheck(const IPanelControlData* p) {
    // The delivery is tested first because FolderTextRefused shows its alert itself; a folder that
    // is not in use must not raise one.
    if (PopupItem(p, kDelivery) == 1 && FolderTextRefused(p, kFolder, 37)) return DriverWidget(kFolder);
    return kInvalidWidgetID;
}

// Stops at the first group that fails. When the ZIP rule does, ValidateSetupRows is not reached
// and the copy's kind and pages stay as they were. With delivery 1, external data and ZIP off,
// message 43 appears; turning ZIP on or choosing internal data passes.
WidgetID VpsLaterChecks(const IPanelControlData* p, DriverPrefsBlock& copy) {
    // External image data sent on to a folder or a printer travels only
    // inside a ZIP archive.
    if (PopupItem(p, kDelivery) != 0 && PopupItem(p, kImageData) != 1 && !IsWidgetOn(p, DriverWidget(kZip))) {
        ShowDriverMessage(43);
        return DriverWidget(kDelivery);
    }
    // The false leaves out the empty-name check, so message 51 does not come from here.
    return ValidateSetupRows(kVPSRows, p, copy, false);
}

bool HandleVpsMessage(const IPanelControlData* p, DriverPrefsBlock& copy, uint32_t id, MessageID change) {
    // `id` is the offset without the build's prefix. A false answer means the message was not
    // handled here.
    if (change != kTrueStateMessage || id != kChooseFolder) return false;
    // The key is a temporary string that lives until the call has returned, so its c_str() holds
    // throughout. The message counts as handled even when the user cancels the chooser.
    ChooseFolderInto(p, copy, pf::kDeliveryFolder, kFolder,
                     DriverKey("VPSDialogZipPanelFolderPathDialogTitle", true).c_str(), 37);
    return true;
}

// Four groups by kind of control, given as offsets without the prefix. The format takes each with
// its std::size, so a widget added to a list needs no count changed.
constexpr uint32_t kVpsPopups[] = {kKindPopup, kDelivery, kPresets, kPageSize};
constexpr uint32_t kVpsBoxes[] = {kHeightToggle, kOptionA, kOptionB};
constexpr uint32_t kVpsTexts[] = {kPagesField, kBleed};
constexpr uint32_t kVpsButtons[] = {kChooseFolder};

}  // namespace vps_setup

const PagedSetupFormat& VPSSetupFormat() {
    using namespace vps_setup;
    // Filled by position, so the order must match the struct's members. Neighbouring offsets and
    // callbacks of one type could change places without a compile error.
    static const PagedSetupFormat f{kVPSRows,
                                    kJobName,
                                    kVPSFields,
                                    kVPSFieldCount,
                                    kVPSPage,
                                    kVPSHidden,
                                    offsetof(DriverPrefsBlock, vps.current),
                                    kVPSSettingsSize,
                                    offsetof(DriverPrefsBlock, vps.currentName),
                                    offsetof(DriverPrefsBlock, vps.presets),
                                    kPresets,
                                    VpsDividerKey,
                                    VpsPromptKey,
                                    {kVpsPopups, std::size(kVpsPopups)},
                                    {kVpsBoxes, std::size(kVpsBoxes)},
                                    {kVpsTexts, std::size(kVpsTexts)},
                                    {kVpsButtons, std::size(kVpsButtons)},
                                    RefreshVpsRows,
                                    VpsFolderCheck,
                                    VpsLaterChecks,
                                    HandleVpsMessage,
                                    VpsCopyHolder,
                                    VpsShownPanel};
    return f;
}

DriverPrefsBlock* VPSDialogWorkingCopy() { return PagedDialogWorkingCopy(VPSSetupFormat()); }

void RunVPSSetupDialog() {
    using namespace vpsw;
    // When the dialog does not open, the job state goes back to 0; otherwise it is left alone.
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + kCreatorClass}, DriverWidget(kSwitch),
                           ServiceID{kDriverBuild.prefix + kPanelService}, DriverWidget(kSetupPanel), true))
        Driver().jobState = 0;
}

IDialog* CVPDVPSDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    // Without a dialog manager the answer is null. The dialog is modal, so the user finishes with
    // it before going back to the document.
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(258), IDialog::kMovableModal) : nullptr;
}

// Seven classes take the consecutive offsets 0x100 to 0x106 on the build's prefix. The host finds
// an implementation by its ID, so each needs one of its own.
REGISTER_IMPLEMENTATION(CVPDVPSDialogCreator, kDriverBuild.prefix + 0x100);
REGISTER_IMPLEMENTATION(CVPDVPSDialogController, kDriverBuild.prefix + 0x101);
REGISTER_IMPLEMENTATION(CVPDVPSDialogObserver, kDriverBuild.prefix + 0x102);
REGISTER_IMPLEMENTATION(CVPDVPSDialogSetupPanelCreator, kDriverBuild.prefix + 0x103);
REGISTER_IMPLEMENTATION(CVPDVPSDialogOutputPanelCreator, kDriverBuild.prefix + 0x104);
REGISTER_IMPLEMENTATION(CVPDVPSDialogOptionsPanelCreator, kDriverBuild.prefix + 0x105);
REGISTER_IMPLEMENTATION(CVPDVPSDialogZipPanelCreator, kDriverBuild.prefix + 0x106);
