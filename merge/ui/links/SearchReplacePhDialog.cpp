/*
 * Lets the user edit the settings of a placeholder search and replace, and runs it after OK.
 * RunSearchReplacePhDialog raises the open flag, opens the dialog modally and then reads the flag:
 * still 1 means not confirmed. In between, the controller fills the widgets from a private
 * preferences copy, checks them on OK and stores them through the same table of offsets and
 * widgets that filled them. The observer recomputes the enabling from the widgets alone when an
 * attached switch or mode list changes.
 */
#include "ui/links/SearchReplacePhDialog.h"

#include <cstddef>
#include <cstring>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/suites/DocumentLinkPasses.h"
#include "strings/PMStringConversions.h"
#include "ui/links/LinkEditDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

int16_t SearchReplacePhOpen = 0;
int16_t* SearchReplacePhOpenerFlag = nullptr;

namespace {

// Every stored text holds at most 31 characters; the keys are checked
// against that limit too, so that the search runs with the key as typed.
constexpr int32_t kSearchReplaceMaxText = 31;
constexpr int32_t kSearchReplaceModes = 8;

constexpr WidgetID kSrKeysOn{0x1B9E01}, kSrKeyFind{0x1B9E03}, kSrKeyMode{0x1B9E04}, kSrAllowEmpty{0x1B9E18},
    kSrKeyReplace{0x1B9E05}, kSrAuxOn{0x1B9E06}, kSrAuxFind{0x1B9E08}, kSrAuxMode{0x1B9E09},
    kSrAuxReplace{0x1B9E0A}, kSrIgnoreCase{0x1B9E0B}, kSrRecordOn{0x1B9E0E}, kSrRecordFind{0x1B9E0F},
    kSrRecordReplace{0x1B9E10}, kSrCriteriaOn{0x1B9E11}, kSrCriteriaFind{0x1B9E12}, kSrCriteriaReplace{0x1B9E13},
    kSrStyleOn{0x1B9E14}, kSrStyleFind{0x1B9E15}, kSrStyleReplace{0x1B9E16};

// A kSwitch is one byte, 0 or 1. A kText is a Pascal string in 32 bytes, the length byte and up to
// 31 characters. A kMode is a two-byte integer counted from 1.
enum class SrKind { kSwitch, kText, kMode };

struct SrSetting {
    std::size_t offset;  // in the preferences block
    SrKind kind;
    WidgetID widget;
};

// Showing, storing and the length check walk this table, so a setting added here takes part in all
// three. The offsets must follow the layout of the preferences block: the text at 20569 takes 32
// bytes up to 20600, and the mode follows at 20602.
constexpr SrSetting kSrSettings[] = {
    {20568, SrKind::kSwitch, kSrKeysOn},      {20569, SrKind::kText, kSrKeyFind},
    {20602, SrKind::kMode, kSrKeyMode},       {20604, SrKind::kSwitch, kSrAllowEmpty},
    {20605, SrKind::kText, kSrKeyReplace},    {20637, SrKind::kSwitch, kSrAuxOn},
    {20638, SrKind::kText, kSrAuxFind},       {20670, SrKind::kMode, kSrAuxMode},
    {20673, SrKind::kText, kSrAuxReplace},    {20705, SrKind::kSwitch, kSrIgnoreCase},
    {20706, SrKind::kSwitch, kSrRecordOn},    {20707, SrKind::kText, kSrRecordFind},
    {20739, SrKind::kText, kSrRecordReplace}, {20771, SrKind::kSwitch, kSrCriteriaOn},
    {20772, SrKind::kText, kSrCriteriaFind},  {20804, SrKind::kText, kSrCriteriaReplace},
    {20836, SrKind::kSwitch, kSrStyleOn},     {20837, SrKind::kText, kSrStyleFind},
    {20869, SrKind::kText, kSrStyleReplace},
};
// The last text ends before byte 20901, which must not lie past placeholderSearch, or storing it
// would overwrite what follows.
static_assert(20869 + 32 <= offsetof(VNCVAppPrefsRec, placeholderSearch) + sizeof(VNCVAppPrefsRec::placeholderSearch));

uint8_t* SrField(VNCVAppPrefsRec& prefs, std::size_t offset) { return reinterpret_cast<uint8_t*>(&prefs) + offset; }

void ShowSrSettings(const IPanelControlData* panel, VNCVAppPrefsRec& prefs) {
    for (const SrSetting& setting : kSrSettings) {
        uint8_t* field = SrField(prefs, setting.offset);
        switch (setting.kind) {
        case SrKind::kSwitch: SetWidgetOn(panel, setting.widget, *field != 0); break;
        case SrKind::kText: SetWidgetTextTranslatable(panel, setting.widget, UntranslatedPStr(field), false); break;
        case SrKind::kMode: {
            // A stored 8 shows entry 7; a value outside 1 to 8, such as 0 or 9, shows entry 0.
            int16_t mode = 0;
            std::memcpy(&mode, field, sizeof mode);
            SelectDropDownItem(panel, setting.widget, mode >= 1 && mode <= kSearchReplaceModes ? mode - 1 : 0);
            break;
        }
        }
    }
}

void StoreSrSettings(const IPanelControlData* panel, VNCVAppPrefsRec& prefs) {
    for (const SrSetting& setting : kSrSettings) {
        uint8_t* field = SrField(prefs, setting.offset);
        switch (setting.kind) {
        case SrKind::kSwitch: *field = IsWidgetOn(panel, setting.widget) ? 1 : 0; break;
        case SrKind::kText: {
            // The zeroed buffer leaves nothing of a longer earlier text: "AB" is stored as 2, A, B
            // and 29 zeros.
            uint8_t text[32] = {};
            CopyPMStringToPStr(GetWidgetText(panel, setting.widget), text, kSearchReplaceMaxText);
            std::memcpy(field, text, sizeof text);
            break;
        }
        case SrKind::kMode: {
            const int32_t entry = GetDropDownSelection(panel, setting.widget);
            // Entry 7 is stored as mode 8; a negative entry (nothing selected) or one past the
            // list is stored as mode 1.
            const int16_t mode = static_cast<int16_t>(entry >= 0 && entry < kSearchReplaceModes ? entry + 1 : 1);
            std::memcpy(field, &mode, sizeof mode);
            break;
        }
        }
    }
}

// Modes 7 and 8 (lower and upper case) use no replacement text.
bool SrModeTakesText(const IPanelControlData* panel, WidgetID mode) {
    const int32_t entry = GetDropDownSelection(panel, mode);
    return entry != 6 && entry != 7;
}

void UpdateSrEnabling(const IPanelControlData* panel) {
    const bool keys = IsWidgetOn(panel, kSrKeysOn), aux = IsWidgetOn(panel, kSrAuxOn);
    EnableWidget(panel, kSrKeyFind, keys);
    EnableWidget(panel, kSrKeyMode, keys);
    EnableWidget(panel, kSrKeyReplace, keys && SrModeTakesText(panel, kSrKeyMode));
    EnableWidget(panel, kSrAuxFind, aux);
    EnableWidget(panel, kSrAuxMode, aux);
    EnableWidget(panel, kSrAuxReplace, aux && SrModeTakesText(panel, kSrAuxMode));
    bool any = keys || aux;
    const WidgetID names[][3] = {{kSrRecordOn, kSrRecordFind, kSrRecordReplace},
                                 {kSrCriteriaOn, kSrCriteriaFind, kSrCriteriaReplace},
                                 {kSrStyleOn, kSrStyleFind, kSrStyleReplace}};
    for (const auto& line : names) {
        const bool on = IsWidgetOn(panel, line[0]);
        any = any || on;
        EnableWidget(panel, line[1], on);
        EnableWidget(panel, line[2], on);
    }
    // OK needs at least one of the five searches switched on. The switches for empty texts and for
    // case do not count, as they search for nothing by themselves.
    EnableWidget(panel, kOKButtonWidgetID, any);
}

bool SrEmpty(const IPanelControlData* panel, WidgetID id) { return GetWidgetText(panel, id).IsEmpty(); }

WidgetID SrRefuse(const char* key, WidgetID on) {
    ShowErrorAlertCStr(key);
    return on;
}

}  // namespace

bool RunSearchReplacePhDialog(int16_t* openerFlag) {
    SearchReplacePhOpenerFlag = openerFlag;
    // Raised before opening, so that a dialog that does not open or fill reads as not confirmed.
    SearchReplacePhOpen = 1;
    OpenPluginDialogEx(kSearchReplacePhDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    // The pointer is the caller's and is not kept beyond this call.
    SearchReplacePhOpenerFlag = nullptr;
    if (SearchReplacePhOpen != 0) return false;
    SearchReplacePlaceholders();
    return true;
}

// With a null prefs_ neither filling nor applying does anything, and the open flag stays 1.
VNCVSearchReplacePhDialogController::VNCVSearchReplacePhDialogController(IPMUnknown* boss)
    : CDialogController(boss), prefs_(NewPrefsCopy()) {}

void VNCVSearchReplacePhDialogController::InitializeDialogFields() {
    applied_ = 0;
    SearchReplacePhOpen = 1;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel || !prefs_) return;
    *prefs_ = AppPrefs();
    ShowSrSettings(panel, *prefs_);
    UpdateSrEnabling(panel);
}

// Returns the widget to go back to, or kInvalidWidgetID when the settings can be applied. The
// first failing check gives the alert: lengths come first, then empty texts, then "*"
// replacements.
WidgetID VNCVSearchReplacePhDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return kInvalidWidgetID;
    // Texts are measured in UTF-16 units, also those of searches switched off, since storing
    // writes them too. 31 units pass, 32 are refused. Of several overlong texts the last in the
    // table's order is reported.
    WidgetID tooLong = kInvalidWidgetID;
    for (const SrSetting& setting : kSrSettings)
        if (setting.kind == SrKind::kText &&
            GetWidgetText(panel, setting.widget).UTF16().size() > static_cast<std::size_t>(kSearchReplaceMaxText))
            tooLong = setting.widget;
    if (tooLong != kInvalidWidgetID) return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceItemTooLong", tooLong);

    const bool allowEmpty = IsWidgetOn(panel, kSrAllowEmpty);
    if (IsWidgetOn(panel, kSrKeysOn)) {
        if (SrEmpty(panel, kSrKeyFind)) return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceNoSearchKey", kSrKeyFind);
        // An empty replacement would remove the key, so it needs the allowing switch, except in
        // modes 7 and 8, which use no replacement text.
        if (SrEmpty(panel, kSrKeyReplace) && !allowEmpty && SrModeTakesText(panel, kSrKeyMode))
            return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceCantRemoveSearchKey", kSrKeyReplace);
    }
    if (IsWidgetOn(panel, kSrAuxOn) && SrEmpty(panel, kSrAuxFind))
        return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceNoAuxSearchKey", kSrAuxFind);
    if (IsWidgetOn(panel, kSrRecordOn)) {
        if (SrEmpty(panel, kSrRecordFind))
            return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceNoExtractionRecord", kSrRecordFind);
        if (SrEmpty(panel, kSrRecordReplace) && !allowEmpty)
            return SrRefuse("0x1B9E00kVNCVErrorSearchReplaceCantRemoveExtractionRecord", kSrRecordReplace);
    }

    constexpr const char* kInvalid = "0x1B9E00kVNCVErrorSearchReplaceInvalidArgument";
    const auto isStar = [&](WidgetID id) { return GetWidgetText(panel, id).GetUTF8String() == "*"; };
    // A replacement of exactly "*" is refused when its search is on; a longer text containing it
    // passes. The style line is checked first, and among the other four the last match is
    // reported.
    if (IsWidgetOn(panel, kSrStyleOn) && isStar(kSrStyleReplace)) return SrRefuse(kInvalid, kSrStyleReplace);
    const WidgetID lines[][2] = {{kSrKeysOn, kSrKeyReplace},
                                 {kSrAuxOn, kSrAuxReplace},
                                 {kSrRecordOn, kSrRecordReplace},
                                 {kSrCriteriaOn, kSrCriteriaReplace}};
    WidgetID star = kInvalidWidgetID;
    for (const auto& line : lines)
        if (IsWidgetOn(panel, line[0]) && isStar(line[1])) star = line[1];
    if (star != kInvalidWidgetID) return SrRefuse(kInvalid, star);
    return kInvalidWidgetID;
}

void VNCVSearchReplacePhDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel || !prefs_) return;
    // The widgets go into the copy first. Then the whole block, with its other preferences as they
    // were at initialization, replaces the current one before the file is written.
    StoreSrSettings(panel, *prefs_);
    AppPrefs() = *prefs_;
    WriteAppPrefs();
    applied_ = 1;
    // ORing keeps the bits the opener's word already had.
    if (SearchReplacePhOpenerFlag) *SearchReplacePhOpenerFlag |= applied_;
    // Clearing the flag is what tells RunSearchReplacePhDialog that OK went through.
    SearchReplacePhOpen = 0;
}

void VNCVSearchReplacePhDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    // These lists and switches decide the enabling. AutoDetach must name the same widgets and
    // interfaces, so that each attachment made here is undone.
    for (WidgetID id : {kSrKeyMode, kSrAuxMode}) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : {kSrKeysOn, kSrAuxOn, kSrRecordOn, kSrCriteriaOn, kSrStyleOn})
        AttachToWidget(id, IID_ITRISTATECONTROLDATA);
}

void VNCVSearchReplacePhDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : {kSrKeyMode, kSrAuxMode}) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : {kSrKeysOn, kSrAuxOn, kSrRecordOn, kSrCriteriaOn, kSrStyleOn})
        DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
}

void VNCVSearchReplacePhDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                               IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (panel) UpdateSrEnabling(panel);
}
