#include "ui/prefs/FieldPrefsDialogs.h"

#include "IPanelControlData.h"
#include "core/LinkPanelSeam.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/WidgetValues.h"
#include "ui/prefs/PrefsFields.h"
#include "ui/prefs/PrefsSource.h"

namespace {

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

}  // namespace

VNCVTableTaggerPrefsDialogController::VNCVTableTaggerPrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVTableTaggerPrefsDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (copy_) {
        *copy_ = AppPrefs();
        FillPrefsFields(panel, *copy_, kTaggerFields);
    }
    ShowWidget(panel, WidgetID{0x1B9C01}, 0);
}

void VNCVTableTaggerPrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    PrefsDialogSource = nullptr;
    if (!copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const int32_t before = PrefsInt32At(*copy_, kTagLimitOffset);
    StorePrefsFields(panel, copy_.get(), kTaggerFields);
    // The panel lists at most this many entries: a new limit reloads it.
    LinkPanelRefreshFlag = PrefsInt32At(*copy_, kTagLimitOffset) != before ? 1 : 0;
    if (source) CopyPrefsFields(source, *copy_, kTaggerFields);
    AppPrefs() = *copy_;
    WriteAppPrefs();
}

void VNCVTableTaggerPrefsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }

VNCVErrorPrefsDialogController::VNCVErrorPrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVErrorPrefsDialogController::InitializeDialogFields() {
    if (!PrefsDialogSource || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *copy_ = *PrefsDialogSource;
    FillPrefsFields(panel, *copy_, kErrorFields);
}

void VNCVErrorPrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    PrefsDialogSource = nullptr;
    if (!source || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StorePrefsFields(panel, copy_.get(), kErrorFields);
    *source = *copy_;
}

void VNCVErrorPrefsDialogController::UserCancelled() { PrefsDialogSource = nullptr; }
