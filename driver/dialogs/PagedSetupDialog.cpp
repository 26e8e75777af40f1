/*
 * Runs a set-up dialog of four panels from a PagedSetupFormat, which supplies the widgets, field
 * offsets and callbacks. The controller owns the working copy through the format's holder: it
 * fills the widgets from the copy on opening, checks them on OK, then writes them into the copy
 * and saves. The observer finds the same copy through PagedDialogWorkingCopy, checks a panel when
 * it is left and refreshes the enabling after the messages it handles. Without a working copy the
 * observer does nothing more than its base class, and OK stores only the job name.
 */
#include "PagedSetupDialog.h"

#include <algorithm>
#include <string>

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverPresetTable.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "InterfacePtr.h"
#include "PDFSettingsFields.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"

namespace {

constexpr int32_t kPagedSetupPanel = 0;
constexpr int32_t kPagedZipPanel = 3;

// Declared ahead because the two functions need each other: the preset view's fillWidgets
// refreshes the dialog, and the refresh builds a preset view.
void RefreshPaged(const PagedSetupFormat& f, const IPanelControlData* p);

// The view points into the copy, and its callbacks hold the format and copy by reference and the
// panel as a bare pointer. It must not outlive the call it is built for, so callers make a new one
// each time.
PresetTableView PagedPresetView(const PagedSetupFormat& f, const IPanelControlData* panel, DriverPrefsBlock& copy) {
    uint8_t* bytes = PrefsBytes(copy);
    PresetTableView t;
    t.current = bytes + f.presetCurrent;
    t.settingsSize = f.presetSettingsSize;
    t.currentName = bytes + f.presetName;
    t.firstSlot = bytes + f.presetFirstSlot;
    t.popup = DriverWidget(f.presetsPopup);
    t.dividerKey = f.dividerKey();
    t.promptKey = f.promptKey();
    t.fallbackSlot = 0;
    t.writeWidgets = [&f, panel, &copy] { WriteBoundFields(f.fields, f.fieldCount, panel, copy); };
    t.fillWidgets = [&f, panel, &copy] {
        FillBoundFields(f.fields, f.fieldCount, panel, copy);
        RefreshPaged(f, panel);
    };
    return t;
}

// The enabling follows from what the widgets hold, so run this after they are filled. The format's
// own refresh comes last and so has the final say on a widget that an earlier step also set.
// Without a working copy the preset commands are left as they are.
void RefreshPaged(const PagedSetupFormat& f, const IPanelControlData* p) {
    RefreshSetupRows(f.rows, p);
    if (DriverPrefsBlock* copy = PagedDialogWorkingCopy(f)) EnablePresetCommands(PagedPresetView(f, p, *copy), p);
    RefreshPageSize(f.page, p);
    f.refresh(p);
}

// Leaving the set-up panel, or OK on it: the name (51) and the page size
// against the document with its bleed (39 or 40); the last failing widget.
WidgetID PagedSetupCheck(const PagedSetupFormat& f, const IPanelControlData* p) {
    WidgetID failed = kInvalidWidgetID;
    if (GetWidgetText(p, DriverWidget(f.jobName)).IsEmpty()) {
        ShowDriverMessage(51);
        failed = DriverWidget(f.jobName);
    }
    // Runs even when the name has failed: with both at fault, the page size popup is returned and
    // not the name field.
    if (!AcceptPageSize(f.page, p)) failed = DriverWidget(f.page.popup);
    return failed;
}

// kInvalidWidgetID means the panel passes. Panels 1 and 2 have no check of their own, so leaving
// them succeeds.
WidgetID PagedPanelCheck(const PagedSetupFormat& f, const IPanelControlData* p, int32_t index) {
    if (index == kPagedSetupPanel) return PagedSetupCheck(f, p);
    if (index == kPagedZipPanel) return f.zipCheck(p);
    return kInvalidWidgetID;
}

// Attaching and detaching both walk this one table, so each widget is detached with the same data
// interface it was attached with.
template <typename Each>
void ForEachAttached(const PagedSetupFormat& f, Each each) {
    const std::pair<const WidgetList*, PMIID> lists[] = {{&f.popups, IID_ISTRINGLISTCONTROLDATA},
                                                         {&f.boxes, IID_ITRISTATECONTROLDATA},
                                                         {&f.texts, IID_ITEXTCONTROLDATA},
                                                         {&f.buttons, IID_IBOOLEANCONTROLDATA}};
    for (const auto& [list, iid] : lists)
        for (std::size_t i = 0; i < list->count; ++i) each(DriverWidget(list->ids[i]), iid);
}

}  // namespace

DriverPrefsBlock* PagedDialogWorkingCopy(const PagedSetupFormat& f) {
    // The holder is null before a controller is built and again after it is destroyed.
    return f.holder() ? f.holder()->Get() : nullptr;
}

int32_t PopupItem(const IPanelControlData* panel, uint32_t widget) {
    return GetDropDownSelection(panel, DriverWidget(widget));
}

CVPDPagedSetupController::CVPDPagedSetupController(IPMUnknown* boss, const PagedSetupFormat& format)
    : CDialogController(boss), format_(format) {
    // The holder is module-wide, one per format, so only one controller of a format may live at a
    // time. A copy left in it is freed first; deleting null does nothing.
    delete format_.holder();
    format_.holder() = new DriverPrefsWorkingCopy();
}

CVPDPagedSetupController::~CVPDPagedSetupController() {
    delete format_.holder();
    format_.holder() = nullptr;
}

void CVPDPagedSetupController::InitializeDialogFields() {
    const PagedSetupFormat& f = format_;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // Records the panel that the observer will check when it is left; a negative index becomes 0,
    // the set-up panel.
    f.shownPanel() = std::max(0, ShownPanelIndex(this, 0));
    DriverPrefsWorkingCopy* holder = f.holder();
    if (!holder || !holder->Get()) return;
    // The copy must hold the live settings before the fills below, which read it.
    holder->TakeLive();
    DriverPrefsBlock& copy = *holder->Get();
    FillSetupRows(f.rows, panel, copy);
    FillPresetsPopup(PagedPresetView(f, panel, copy), panel);
    FillBoundFields(f.fields, f.fieldCount, panel, copy);
    RefreshPaged(f, panel);
    HideOptions(f.hidden, panel);
    DisableHiddenOptions(f.hidden, panel);
    LayOutSetupRows(f.rows, panel, Driver().englishUI);
    FocusJobName(f.rows, dialog, panel);
}

// Checks just the panel in view, since the observer checks the others as they are left. The
// format's later checks run only when that panel passes.
WidgetID CVPDPagedSetupController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PagedDialogWorkingCopy(format_);
    if (!copy) return kInvalidWidgetID;
    const WidgetID failed = PagedPanelCheck(format_, panel, ShownPanelIndex(this, format_.shownPanel()));
    if (failed != kInvalidWidgetID) return failed;
    return format_.laterChecks(panel, *copy);
}

void CVPDPagedSetupController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    DriverPrefsWorkingCopy* holder = format_.holder();
    if (holder && holder->Get()) {
        DriverPrefsBlock& copy = *holder->Get();
        ApplySetupRows(format_.rows, panel, copy);
        StoreSelectedPresetName(PagedPresetView(format_, panel, copy), panel);
        WriteBoundFields(format_.fields, format_.fieldCount, panel, copy);
        // Must follow all three writes above: it carries the copy to the live block, and the save
        // comes after it.
        holder->CopyBack();
    } else {
        ApplyJobName(format_.rows, panel);
    }
    SaveDriverPrefs(DriverPrefsPath());
    Driver().jobState = 5;
}

void CVPDPagedSetupController::UserCancelled() { Driver().jobState = 0; }

CVPDPagedSetupObserver::CVPDPagedSetupObserver(IPMUnknown* boss, const PagedSetupFormat& format)
    : CSelectableDialogObserver(boss), format_(format) {}

void CVPDPagedSetupObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    ForEachAttached(format_, [this](WidgetID id, PMIID iid) { AttachToWidget(id, iid); });
}

void CVPDPagedSetupObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    ForEachAttached(format_, [this](WidgetID id, PMIID iid) { DetachFromWidget(id, iid); });
}

void CVPDPagedSetupObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) {
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    const PagedSetupFormat& f = format_;
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    DriverPrefsBlock* copy = PagedDialogWorkingCopy(f);
    if (!panel || !copy) return;
    if (change == kPanelSwitchedMessage) {
        // The panel being left is checked; a failed check brings it back.
        InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
        // The switch has already happened when this message arrives, so shown still names the
        // panel being left. Going from 0 to 2 with an empty job name selects panel 0 again and
        // leaves shown at 0; with a valid panel, shown becomes 2.
        int32_t& shown = f.shownPanel();
        if (switcher && switcher->GetSelectedIndex() != shown) {
            if (PagedPanelCheck(f, panel, shown) != kInvalidWidgetID)
                switcher->SelectPanel(switcher->GetNthPanelID(shown), false);
            else
                shown = switcher->GetSelectedIndex();
        }
        RefreshPaged(f, panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // Made an offset from the build's prefix, the form in which the format lists its widgets. A
    // subject without a control view gives 0.
    const uint32_t id = view ? view->GetWidgetID().Get() - kDriverBuild.prefix : 0;
    const bool on = change == kTrueStateMessage, off = change == kFalseStateMessage;
    // With rows starting at 0x7E, + 3 is 0x81, the kind popup, and + 6 below is 0x84, the height
    // toggle.
    if (change == kPopupChangedMessage && id == f.rows.firstWidget + 3) {
        FocusAfterKindChange(f.rows, dialog, panel);
    } else if (change == kPopupChangedMessage && id == f.presetsPopup) {
        OnPresetSelected(PagedPresetView(f, panel, *copy), panel);
    } else if (on && id == f.rows.firstWidget + 6) {
        ToggleDialogHeight(f.rows, dialog, panel);
    } else if ((on || off) && OnMasterClicked(f.hidden, panel, id, on)) {
    } else {
        // Reached only when OnMasterClicked has not taken the click. The result is not needed, as
        // the refresh below runs either way.
        f.handle(panel, *copy, id, change);
    }
    RefreshPaged(f, panel);
}
