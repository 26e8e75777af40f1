/*
 * Runs preferences dialogs that edit a private copy of the preferences record, using tables that
 * tie each widget to a byte offset and a field kind. Opening a dialog fills the copy and then the
 * widgets; applying reads the widgets back into the copy before anything is handed on.
 * PrefsDialogSource is a shared pointer to the caller's record, and both applying and cancelling
 * reset it. The tagger and export dialogs start from the live preferences and save them, while the
 * dialogs built on SourceFieldsDialogController read and write only the caller's record.
 */
#include "ui/prefs/FieldPrefsDialogs.h"

#include <cstring>
#include <iterator>

#include "IPanelControlData.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/WidgetValues.h"
#include "ui/prefs/PrefsFields.h"
#include "ui/prefs/PrefsSource.h"

namespace {

// Named because the table entry and the before-and-after comparison in ApplyDialogFields must use
// the same offset.
constexpr uint32_t kTagLimitOffset = 20556;

constexpr PrefsField kTaggerFields[] = {
    {WidgetID{0x1B9C04}, 20033, PrefsFieldKind::kBox},     {WidgetID{0x1B9C05}, 20034, PrefsFieldKind::kBox},
    {WidgetID{0x1B9C07}, 20036, PrefsFieldKind::kPopup16}, {WidgetID{0x1B9C08}, 20038, PrefsFieldKind::kText255},
    {WidgetID{0x1B9C0A}, 20294, PrefsFieldKind::kPopup16}, {WidgetID{0x1B9C0B}, 20296, PrefsFieldKind::kText255},
    {WidgetID{0x1B9C0C}, 20035, PrefsFieldKind::kBox},     {WidgetID{0x1B9C0F}, 20552, PrefsFieldKind::kBox},
    {WidgetID{0x1B9C11}, 20554, PrefsFieldKind::kPopup16}, {WidgetID{0x1B9C15}, 20560, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9C17}, kTagLimitOffset, PrefsFieldKind::kInt32Text},
    {WidgetID{0x1B9C18}, 20566, PrefsFieldKind::kBox},
};

constexpr PrefsField kErrorFields[] = {
    {WidgetID{0x1B9D02}, 8780, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9D04}, 8782, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9D05}, 8784, PrefsFieldKind::kBox},
    {WidgetID{0x1B9BF6}, 8629, PrefsFieldKind::kBox},
};

constexpr PrefsField kNameFields[] = {
    {WidgetID{0x1B9D10}, 8756, PrefsFieldKind::kBox},
    {WidgetID{0x1B9D12}, 8758, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9D14}, 8760, PrefsFieldKind::kText3},
};

// The data export's settings: the dialog hands back this whole region and
// nothing outside it.
constexpr uint32_t kExportRegionOffset = 19734;
// The region ends at 19734 + 280 = 20014, which leaves 256 bytes for the separator text that
// starts at 19758.
constexpr std::size_t kExportRegionBytes = 280;
// Has no widget in the table below; its value is derived from the separator text on apply.
constexpr uint32_t kExportSeparatorSetOffset = 19756;
constexpr uint32_t kExportSeparatorOffset = 19758;

// The fourth box shows the byte the data export reads (whether only
// associated values are joined), not its neighbour that nothing reads.
constexpr PrefsField kExportFields[] = {
    {WidgetID{0x1B9CDF}, 19746, PrefsFieldKind::kBox},    {WidgetID{0x1B9CE0}, 19747, PrefsFieldKind::kBox},
    {WidgetID{0x1B9CE1}, 19748, PrefsFieldKind::kBox},    {WidgetID{0x1B9CE6}, 19736, PrefsFieldKind::kBox},
    {WidgetID{0x1B9CEF}, 19750, PrefsFieldKind::kBox},    {WidgetID{0x1B9CF6}, 19751, PrefsFieldKind::kBox},
    {WidgetID{0x1B9CF7}, 19752, PrefsFieldKind::kBox},    {WidgetID{0x1B9CF8}, 19753, PrefsFieldKind::kBox},
    {WidgetID{0x1B9CF9}, 19757, PrefsFieldKind::kBox},    {WidgetID{0x1B9CE5}, 19742, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9CEA}, 19740, PrefsFieldKind::kPopup16}, {WidgetID{0x1B9CEC}, 19738, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9CEE}, 19744, PrefsFieldKind::kPopup16}, {WidgetID{0x1B9CF3}, 19754, PrefsFieldKind::kPopup16},
    {WidgetID{0x1B9CF5}, kExportSeparatorOffset, PrefsFieldKind::kText255},
};

}  // namespace

VNCVTableTaggerPrefsDialogController::VNCVTableTaggerPrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVTableTaggerPrefsDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (copy_) {
        *copy_ = AppPrefs();
        FillPrefsFields(panel, *copy_, kTaggerFields);
    }
    // Runs even when there is no copy and the fields were left unfilled.
    ShowWidget(panel, WidgetID{0x1B9C01}, 0);
}

// Takes the shared pointer into a local and clears it before the first return, so a missing copy
// can't leave it set for the next dialog.
void VNCVTableTaggerPrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    PrefsDialogSource = nullptr;
    if (!copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Must be read before StorePrefsFields, which overwrites this value in the same copy. Going
    // from 100 to 50 raises the refresh flag; retyping 100 doesn't.
    const int32_t before = PrefsInt32At(*copy_, kTagLimitOffset);
    StorePrefsFields(panel, copy_.get(), kTaggerFields);
    // The panel lists at most this many entries: a new limit reloads it.
    if (PrefsInt32At(*copy_, kTagLimitOffset) != before) PanelRefreshFlag = 1;
    // Only the fields in this table go to the caller's record, so its other values stay as they
    // are.
    if (source) CopyPrefsFields(source, *copy_, kTaggerFields);
    // The live record is replaced first because WriteAppPrefs takes no argument.
    AppPrefs() = *copy_;
    WriteAppPrefs();
}

void VNCVTableTaggerPrefsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }

// The table arrives as a bare pointer, which carries no length, so the count must match it. The
// tables passed here have static storage and outlive the controller.
SourceFieldsDialogController::SourceFieldsDialogController(IPMUnknown* boss, const PrefsField* fields, int count)
    : CDialogController(boss), copy_(NewPrefsCopy()), fields_(fields), count_(count) {}

void SourceFieldsDialogController::InitializeDialogFields() {
    // Without a caller's record the widgets are left unfilled, and ApplyDialogFields likewise
    // stores nothing.
    if (!PrefsDialogSource || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *copy_ = *PrefsDialogSource;
    FillPrefsFields(panel, *copy_, fields_, count_);
}

// Replaces the caller's whole record with the copy, not just the listed fields. The live
// preferences aren't touched, so keeping the result is up to the caller.
void SourceFieldsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    PrefsDialogSource = nullptr;
    if (!source || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StorePrefsFields(panel, copy_.get(), fields_, count_);
    *source = *copy_;
}

// The edited copy needs no reset, since the next successful initialization overwrites it.
void SourceFieldsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }

VNCVErrorPrefsDialogController::VNCVErrorPrefsDialogController(IPMUnknown* boss)
    : SourceFieldsDialogController(boss, kErrorFields, static_cast<int>(std::size(kErrorFields))) {}

VNCVNamePrefsDialogController::VNCVNamePrefsDialogController(IPMUnknown* boss)
    : SourceFieldsDialogController(boss, kNameFields, static_cast<int>(std::size(kNameFields))) {}

VNCVExportPrefsDialogController::VNCVExportPrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

// Shows the live preferences even if a caller's record is set; that record matters only on apply.
void VNCVExportPrefsDialogController::InitializeDialogFields() {
    if (!copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *copy_ = AppPrefs();
    FillPrefsFields(panel, *copy_, kExportFields);
}

void VNCVExportPrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    PrefsDialogSource = nullptr;
    if (!copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StorePrefsFields(panel, copy_.get(), kExportFields);
    auto* bytes = reinterpret_cast<uint8_t*>(copy_.get());
    // Has to follow StorePrefsFields, which supplies the text, and precede both copies below, so
    // that the flag and the text agree in each. A first text byte of 44 gives 1, and a first byte
    // of 0 gives 0.
    bytes[kExportSeparatorSetOffset] = bytes[kExportSeparatorOffset] != 0 ? 1 : 0;
    AppPrefs() = *copy_;
    WriteAppPrefs();
    // The live preferences are saved with or without a caller's record; when there is one, it gets
    // bytes 19734 to 20013, including the derived flag.
    if (source)
        std::memcpy(reinterpret_cast<uint8_t*>(source) + kExportRegionOffset, bytes + kExportRegionOffset,
                    kExportRegionBytes);
}

void VNCVExportPrefsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }
