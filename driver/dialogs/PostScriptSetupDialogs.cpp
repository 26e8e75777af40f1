/*
 * Runs the set-up dialogs of two PostScript formats with one controller and one observer, each
 * told by a PostScriptSetupFormat which rows, fields and working copy to use. The controller
 * creates the copy, loads the live settings into it and fills the widgets; OK checks the rows,
 * writes widgets to the copy, copies it back and saves. The observer works on the panel alone and
 * refreshes the rows after each change. The job state carries the outcome to the caller: 5 after
 * OK, 0 after Cancel or a failed opening.
 */
#include "PostScriptSetupDialogs.h"

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverState.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SetupDialogRows.h"
#include "SetupFields.h"

// What differs between the two dialogs. The controller and observer keep a reference to it, so an
// instance must outlive them; both are function statics.
struct PostScriptSetupFormat {
    SetupRowsFormat rows;
    const FieldBinding* fields;
    std::size_t fieldCount;
    bool layOutByLanguage;
    DriverPrefsWorkingCopy*& (*holder)();
};

namespace {

// Popup items 0..2 stand for the output kinds 1..3.
constexpr int32_t kPostScriptItemKinds[] = {1, 2, 3};

// Each entry ties a widget to a byte offset in the preferences block. Filling and writing use the
// same table, so a new option needs one entry here and no code in the controller.
const FieldBinding kOptPSFields[] = {
    {FieldKind::Box, optpsw::kOutputToDisk, 76},
    {FieldKind::Item, optpsw::kOptimizeMode, 80},
    {FieldKind::Box, optpsw::kImageCache, 88},
    {FieldKind::Box, optpsw::kSuppressProgress, 89},
};

const FieldBinding kFatPSFields[] = {
    {FieldKind::Box, fatpsw::kOption1, 64},
    {FieldKind::Box, fatpsw::kOption2, 65},
    {FieldKind::Item, fatpsw::kChoice, 68},
};

// Returns a reference to the pointer itself, so that the controller can replace it and set it to
// null. The OptPS and FatPS holders are separate, and neither dialog touches the other's copy.
DriverPrefsWorkingCopy*& OptPSCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

DriverPrefsWorkingCopy*& FatPSCopyHolder() {
    static DriverPrefsWorkingCopy* holder = nullptr;
    return holder;
}

}  // namespace

// The initialisers go by position: the inner braces follow the member order of SetupRowsFormat,
// the outer ones that of PostScriptSetupFormat. The 3 is the number of entries in
// kPostScriptItemKinds and must change with it.
const PostScriptSetupFormat& OptPSSetupFormat() {
    static const PostScriptSetupFormat f{
        {optpsw::kFirstRow, 314, "OptPSPagesPerJobField", "OptPSRecordsToProcessFieldString", kPostScriptItemKinds, 3,
         false, false},
        kOptPSFields, sizeof kOptPSFields / sizeof kOptPSFields[0], true, OptPSCopyHolder};
    return f;
}

const PostScriptSetupFormat& FatPSSetupFormat() {
    static const PostScriptSetupFormat f{
        {fatpsw::kFirstRow, 137, "FatPSPagesPerJobField", "FatPSRecordsToProcessFieldString", kPostScriptItemKinds, 3,
         false, false},
        kFatPSFields, sizeof kFatPSFields / sizeof kFatPSFields[0], false, FatPSCopyHolder};
    return f;
}

DriverPrefsBlock* OptPSDialogWorkingCopy() { return OptPSCopyHolder() ? OptPSCopyHolder()->Get() : nullptr; }
DriverPrefsBlock* FatPSDialogWorkingCopy() { return FatPSCopyHolder() ? FatPSCopyHolder()->Get() : nullptr; }

// Sets the state only when the dialog fails to open; otherwise OK or Cancel has already set it by
// the time this returns.
void RunOptPSSetupDialog() {
    if (!OpenDialogOnPanel(ClassID{kDriverBuild.prefix + optpsw::kCreatorClass}, DriverWidget(optpsw::kSwitch),
                           ServiceID{kDriverBuild.prefix + optpsw::kPanelService}, DriverWidget(optpsw::kOptionsPanel),
                           true))
        Driver().jobState = 0;
}

void RunFatPSSetupDialog() {
    if (!OpenDriverDialog(fatpsw::kView, 0)) Driver().jobState = 0;
}

IDialog* CVPDOptPSDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(DriverViewSpec(262), IDialog::kMovableModal) : nullptr;
}

CVPDPostScriptSetupController::CVPDPostScriptSetupController(IPMUnknown* boss, const PostScriptSetupFormat& format)
    : CDialogController(boss), format_(format) {
    // Frees a copy still in the module-wide holder before making the new one, so at most one
    // controller per format may be alive.
    delete format_.holder();
    format_.holder() = new DriverPrefsWorkingCopy();
}

CVPDPostScriptSetupController::~CVPDPostScriptSetupController() {
    delete format_.holder();
    // Nulled so that the working copy accessors return null once the dialog is gone, not a freed
    // block.
    format_.holder() = nullptr;
}

void CVPDPostScriptSetupController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    DriverPrefsWorkingCopy* holder = format_.holder();
    if (!holder || !holder->Get()) return;
    // Comes before the fills, which show what the copy holds; the refresh in turn reads the filled
    // widgets.
    holder->TakeLive();
    DriverPrefsBlock& copy = *holder->Get();
    FillSetupRows(format_.rows, panel, copy);
    FillBoundFields(format_.fields, format_.fieldCount, panel, copy);
    RefreshSetupRows(format_.rows, panel);
    if (format_.layOutByLanguage) LayOutSetupRows(format_.rows, panel, Driver().englishUI);
    FocusJobName(format_.rows, dialog, panel);
}

WidgetID CVPDPostScriptSetupController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = format_.holder();
    // With no copy there is nothing to check against, and OK goes on to store the job name alone.
    if (!holder || !holder->Get()) return kInvalidWidgetID;
    return ValidateSetupRows(format_.rows, panel, *holder->Get(), true);
}

void CVPDPostScriptSetupController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = format_.holder();
    if (holder && holder->Get()) {
        ApplySetupRows(format_.rows, panel, *holder->Get());
        WriteBoundFields(format_.fields, format_.fieldCount, panel, *holder->Get());
        // Only now do the live settings change, so the rows and bound fields must both be in the
        // copy by this point.
        holder->CopyBack();
    } else {
        ApplyJobName(format_.rows, panel);
    }
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

void CVPDPostScriptSetupController::UserCancelled() { Driver().jobState = 0; }

CVPDPostScriptSetupObserver::CVPDPostScriptSetupObserver(IPMUnknown* boss, const PostScriptSetupFormat& format)
    : CDialogObserver(boss), format_(format) {}

void CVPDPostScriptSetupObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    // For OptPS, whose rows start at 0x51, rows 3, 4 and 6 are 0x54, 0x55 and 0x57: the kind
    // popup, the pages field and the height toggle. AutoDetach must name the same widgets and
    // interfaces.
    AttachToWidget(RowWidget(format_.rows, 3), IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(RowWidget(format_.rows, 6), IID_ITRISTATECONTROLDATA);
    AttachToWidget(RowWidget(format_.rows, 4), IID_ITEXTCONTROLDATA);
}

void CVPDPostScriptSetupObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(RowWidget(format_.rows, 3), IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(RowWidget(format_.rows, 6), IID_ITRISTATECONTROLDATA);
    DetachFromWidget(RowWidget(format_.rows, 4), IID_ITEXTCONTROLDATA);
}

void CVPDPostScriptSetupObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                         IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    if (!panel) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // A full widget ID, compared with RowWidget; the build's prefix is not taken off here.
    const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
    if (change == kPopupChangedMessage && id == RowWidget(format_.rows, 3))
        FocusAfterKindChange(format_.rows, dialog, panel);
    else if (change == kTrueStateMessage && id == RowWidget(format_.rows, 6))
        ToggleDialogHeight(format_.rows, dialog, panel);
    // Runs for each message that gets this far. A change in the pages field has no branch above
    // and is attached for this refresh alone.
    RefreshSetupRows(format_.rows, panel);
}

// These are implementation IDs and must be unique in the plug-in. The creator's 0x116 is a
// different number from the class ID offset 0x1B by which RunOptPSSetupDialog opens the dialog.
REGISTER_IMPLEMENTATION(CVPDFatPSDialogController, kDriverBuild.prefix + 0x14);
REGISTER_IMPLEMENTATION(CVPDFatPSDialogObserver, kDriverBuild.prefix + 0x15);
REGISTER_IMPLEMENTATION(CVPDOptPSDialogController, kDriverBuild.prefix + 0x2B);
REGISTER_IMPLEMENTATION(CVPDOptPSDialogObserver, kDriverBuild.prefix + 0x2C);
REGISTER_IMPLEMENTATION(CVPDOptPSDialogCreator, kDriverBuild.prefix + 0x116);
REGISTER_IMPLEMENTATION(CVPDOptPSDialogOptionsPanelCreator, kDriverBuild.prefix + 0x117);
