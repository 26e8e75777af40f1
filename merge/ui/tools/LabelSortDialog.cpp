/*
 * Lets the user choose how record positions are laid out on a sheet and hands the choice to the
 * opener, the document and the preferences. On opening, the layout is built in layers: the stored
 * preferences, then the document's notes block, then the caller's bound values, each overriding
 * the one before. Apply reads the widgets back and writes the result to all three places, and
 * LabelSortResult keeps it after the dialog is gone. Validation compares the layout with
 * LabelSortRecordsPerPage, so the opener has to count before running the dialog if it wants that
 * check.
 */
#include "ui/tools/LabelSortDialog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "IControlView.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameters.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

int32_t LabelSortRecordsPerPage = 0;

namespace {

// The settings are moved as raw bytes between this struct, the notes block and the preferences, so
// the sizes must agree. In the preferences the record runs from labelSort through the end of
// gap26206; a changed field there would make the copies overrun or fall short, and the build stops
// instead.
static_assert(sizeof(LabelSortSettings) == kItemNotesSize);
static_assert(offsetof(VNCVAppPrefsRec, gap26206) + sizeof(VNCVAppPrefsRec::gap26206) -
                  offsetof(VNCVAppPrefsRec, labelSort) ==
              sizeof(LabelSortSettings));

// `bindings` points at the caller's variables and is valid only during the modal call, whereas
// `result` is a value and outlasts it.
struct LabelSortSession {
    const LabelSortBindings* bindings = nullptr;
    bool cancelled = false;
    LabelSortSettings result{};
};
LabelSortSession gLabelSort;

// Replaces a value outside the range by 1 rather than by the nearest limit: 0 and 1001 both become
// 1, while 1000 stays.
int32_t LabelSortCount(int32_t value) { return value < 1 || value > kLabelSortMaxItems ? 1 : value; }

// Copies the bytes instead of casting the pointer, so the source needs no particular alignment.
LabelSortSettings ReadRecord(const uint8_t* bytes) {
    LabelSortSettings settings{};
    std::memcpy(&settings, bytes, sizeof settings);
    return settings;
}

// Offers enough items for the records per page, or 10 when none were counted, and extends the list
// when `current` is larger. With 8 per page and a current value of 12 there are 12 items, and the
// one at index 11 is selected. Expects `current` between 1 and kLabelSortMaxItems, which
// LabelSortCount has seen to.
void FillCountPopup(const IPanelControlData* panel, WidgetID id, const char* key, int32_t current) {
    const int32_t perPage = LabelSortRecordsPerPage > 0 ? LabelSortRecordsPerPage : 10;
    const int32_t count = std::min(std::max(current, perPage), kLabelSortMaxItems);
    const PMString text(key, PMString::kTranslateDuringCall);
    ClearDropDownList(panel, id);
    for (int32_t i = 1; i <= count; ++i) {
        PMString item = PMString::FromUTF8(std::to_string(i) + " ");
        item.Append(text);
        // The text is already translated and has a number in front, so it must not be treated as a
        // translation key.
        item.SetTranslatable(false);
        AddDropDownItem(panel, id, item, -1);
    }
    SelectDropDownItem(panel, id, current - 1);
}

// What the widgets show, as a label-sort layout.
CutAndStackSettings ShownLayout(const IPanelControlData* panel) {
    CutAndStackSettings layout{};
    // Drop-down positions start at 0 and the counts at 1, hence the added 1. The order is kept
    // 0-based, and a negative position, meaning nothing selected, becomes 0.
    layout.across = GetDropDownSelection(panel, kLabelSortColumnsPopup) + 1;
    layout.down = GetDropDownSelection(panel, kLabelSortRowsPopup) + 1;
    layout.order = std::max(GetDropDownSelection(panel, kLabelSortOrderPopup), 0);
    layout.fillLastPileFirst = IsWidgetOn(panel, kLabelSortOptionABox) ? 1 : 0;
    layout.reverseSheets = IsWidgetOn(panel, kLabelSortOptionBBox) ? 1 : 0;
    return layout;
}

}  // namespace

LabelSortSettings StoredLabelSortSettings() { return ReadRecord(AppPrefs().labelSort); }

void StoreLabelSortSettings(const LabelSortSettings& settings) {
    std::memcpy(AppPrefs().labelSort, &settings, sizeof settings);
}

const LabelSortSettings& LabelSortResult() { return gLabelSort.result; }

bool RunLabelSortDialog(const LabelSortBindings* bindings) {
    gLabelSort.bindings = bindings;
    gLabelSort.cancelled = true;  // a dialog that cannot open confirms nothing
    IDialog* dialog = OpenPluginDialogAt(kLabelSortDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (dialog) dialog->Release();
    // The pointers belong to the caller and must not be kept beyond this call.
    gLabelSort.bindings = nullptr;
    return !gLabelSort.cancelled;
}

// A null binding leaves its field in `record` alone. The order is bound 1-based and stored
// 0-based, so a bound 3 becomes 2. Values are taken without a range check; the dialog limits them
// afterwards.
void GetLabelSortSettings(const LabelSortBindings& bindings, LabelSortSettings* record) {
    if (!record) return;
    CutAndStackSettings& layout = record->layout;
    if (bindings.columns) layout.across = *bindings.columns;
    if (bindings.rows) layout.down = *bindings.rows;
    if (bindings.order) layout.order = *bindings.order - 1;
    if (bindings.optionA) layout.fillLastPileFirst = *bindings.optionA;
    if (bindings.optionB) layout.reverseSheets = *bindings.optionB;
}

void CountLabelSortRecordsPerPage(const UIDRef* document) {
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    InterfacePtr<IDocument> target(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
    if (!target) target.reset(GetFrontDocument());  // one reference, ours
    int32_t count = 0;
    // The sequence table is checked only after the merge parameters were gathered with status 0.
    // Otherwise the count stays 0, which makes ValidateDialogFields accept any layout.
    if (target && GatherMergeParameters(target.get()) == 0) CheckSequenceTable(&count);
    LabelSortRecordsPerPage = count;
}

VNCVLabelSortDialogController::VNCVLabelSortDialogController(IPMUnknown* boss) : CDialogController(boss) {
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    // The dialog still works without the copy: each method that uses it tests for null and falls
    // back to the live preferences.
    if (!copy_) SysBeep(0);
}

VNCVLabelSortDialogController::~VNCVLabelSortDialogController() { delete copy_; }

void VNCVLabelSortDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Takes the whole record, since ApplyDialogFields later puts the whole copy back and not just
    // the label-sort bytes.
    if (copy_) *copy_ = AppPrefs();
    gLabelSort.cancelled = false;
    LabelSortSettings settings = StoredLabelSortSettings();
    const LabelSortBindings* bindings = gLabelSort.bindings;
    uint8_t notes[kItemNotesSize] = {};
    // The block's layout replaces the stored one; the bytes after it are
    // not the dialog's and stay as the preferences hold them.
    if (ReadItemNotes(bindings ? bindings->document : nullptr, notes) == 0)
        settings.layout = ReadRecord(notes).layout;
    if (bindings) GetLabelSortSettings(*bindings, &settings);
    // Done after the three sources are merged, so the limits hold wherever the value came from.
    settings.layout.across = LabelSortCount(settings.layout.across);
    settings.layout.down = LabelSortCount(settings.layout.down);
    // ApplyDialogFields starts from these bytes, which is how labelSortMode and the carried bytes
    // get through the dialog unchanged.
    if (copy_) std::memcpy(copy_->labelSort, &settings, sizeof settings);

    FillCountPopup(panel, kLabelSortColumnsPopup, "0x1B9E00kVNCVLabelSortDialogColumnsPopupItemText",
                   settings.layout.across);
    FillCountPopup(panel, kLabelSortRowsPopup, "0x1B9E00kVNCVLabelSortDialogRowsPopupItemText", settings.layout.down);
    // An order for which the drop-down has no item falls back to the first: with 4 items, 3 is
    // kept and 4 becomes 0.
    const int32_t orders = GetDropDownCount(panel, kLabelSortOrderPopup);
    SelectDropDownItem(panel, kLabelSortOrderPopup,
                       settings.layout.order >= 0 && settings.layout.order < orders ? settings.layout.order : 0);
    SetWidgetOn(panel, kLabelSortOptionABox, settings.layout.fillLastPileFirst != 0);
    SetWidgetOn(panel, kLabelSortOptionBBox, settings.layout.reverseSheets != 0);
}

WidgetID VNCVLabelSortDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (LabelSortRecordsPerPage == 0) return kInvalidWidgetID;
    // Rows times columns must equal the counted positions exactly. With 8 per page, 2 by 4 passes,
    // while 2 by 3 gives 6, shows the alert and returns to the columns list. The product is formed
    // in 64 bits so that it cannot overflow.
    const int64_t shown = int64_t{GetDropDownSelection(panel, kLabelSortRowsPopup) + 1} *
                          (GetDropDownSelection(panel, kLabelSortColumnsPopup) + 1);
    if (shown == LabelSortRecordsPerPage) return kInvalidWidgetID;
    ShowErrorAlertCStr("0x1B9E00kVNCVLabelSortDialogInvalidRowColumnComboMsgKey");
    return kLabelSortColumnsPopup;
}

void VNCVLabelSortDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    LabelSortSettings settings = copy_ ? ReadRecord(copy_->labelSort) : StoredLabelSortSettings();
    settings.layout = ShownLayout(panel.get());
    gLabelSort.result = settings;
    const UIDRef* document = gLabelSort.bindings ? gLabelSort.bindings->document : nullptr;
    uint8_t notes[kItemNotesSize] = {};
    // The block is read first and only its leading layout bytes are replaced, so whatever follows
    // them is written back as it was read.
    ReadItemNotes(document, notes);
    std::memcpy(notes, &settings.layout, sizeof settings.layout);
    WriteItemNotes(document, notes);
    if (copy_) {
        std::memcpy(copy_->labelSort, &settings, sizeof settings);
        AppPrefs() = *copy_;
    } else {
        // Without a copy, only the label-sort bytes of the live preferences are replaced.
        StoreLabelSortSettings(settings);
    }
    WriteAppPrefs();
}

void VNCVLabelSortDialogController::UserCancelled() { gLabelSort.cancelled = true; }

void VNCVLabelSortDialogController::ClosingDialog() { gLabelSort.bindings = nullptr; }

void VNCVLabelSortDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kLabelSortStoreButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVLabelSortDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kLabelSortStoreButton, IID_IBOOLEANCONTROLDATA);
}

// Works while the dialog stays open and goes straight to the live preferences. The document's
// notes and LabelSortResult are not touched, and a later Cancel does not take the stored layout
// back.
void VNCVLabelSortDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    if (change != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view || view->GetWidgetID() != kLabelSortStoreButton) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    LabelSortSettings settings = StoredLabelSortSettings();
    settings.layout = ShownLayout(panel.get());
    StoreLabelSortSettings(settings);
    WriteAppPrefs();
}
