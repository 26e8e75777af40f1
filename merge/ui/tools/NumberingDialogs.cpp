/*
 * Runs two numbering dialogs, the utility and the consecutive numbering, through one controller
 * base whose `utility_` flag picks the widget table and the extra checks. Values go from the
 * preferences into the fields on opening and back on Apply, by way of a private copy when it could
 * be allocated. The outcome travels through gNumberingCancelled, which is true before the dialog
 * opens and becomes false only at the end of Apply.
 */
#include "ui/tools/NumberingDialogs.h"

#include <cstring>
#include <new>
#include <string>

#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

namespace {

// One flag for both dialogs, so it describes the dialog run last.
bool gNumberingCancelled = false;

bool RunNumberingDialog(RsrcID view) {
    gNumberingCancelled = true;  // a dialog that cannot open confirms nothing
    IDialog* dialog = OpenPluginDialogAt(view, IDialog::kMovableModal, -1, -1, 1);
    if (dialog) dialog->Release();
    return !gNumberingCancelled;
}

// Copies 63 bytes whatever the length of the text, so `stored` must point to a field at least that
// large. The last byte of the buffer stays 0 and ends the string.
PMString NumberingText(const char* stored) {
    char text[64] = {0};
    std::memcpy(text, stored, sizeof text - 1);  // a stored text may lack its terminator
    PMString shown;
    SetPMStringFromCStrUTF8(text, shown);
    shown.SetTranslatable(false);
    return shown;
}

// A table entry of kInvalidWidgetID marks a field the dialog does not have, and such a field is
// skipped.
void ShowNumberingText(const IPanelControlData* panel, WidgetID id, const char* stored) {
    if (id != kInvalidWidgetID) SetWidgetText(panel, id, NumberingText(stored));
}

// The limit of 64 is the size `stored` must have. For a field the dialog does not have, the stored
// text stays as it is.
void StoreNumberingText(const IPanelControlData* panel, WidgetID id, char* stored) {
    if (id != kInvalidWidgetID) CopyPMStringToCStrUTF8(GetWidgetText(panel, id), stored, 64);
}

bool IsNumberText(const PMString& text) {
    bool error = false;
    text.GetAsNumber(&error);
    return !error;
}

}  // namespace

bool RunNumberingUtilityDialog() { return RunNumberingDialog(kNumberingUtilityDialogRsrcID); }
bool RunConsecutiveNumberingDialog() { return RunNumberingDialog(kConsecutiveNumberingDialogRsrcID); }
// Opens the consecutive numbering dialog and turns its outcome into a number: 1 when confirmed, 0
// when cancelled or not opened.
int16_t OpenPreflightDialog() { return RunConsecutiveNumberingDialog() ? 1 : 0; }

VNCVNumberingDialogControllerBase::VNCVNumberingDialogControllerBase(IPMUnknown* boss, bool utility)
    : CDialogController(boss), utility_(utility) {
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    // Without the copy, the methods below read and write the live preferences directly.
    if (!copy_) SysBeep(0);
}

VNCVNumberingDialogControllerBase::~VNCVNumberingDialogControllerBase() { delete copy_; }

void VNCVNumberingDialogControllerBase::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Refreshed at each initialising, so the fields start from the current preferences and not
    // from those at construction.
    if (copy_) *copy_ = AppPrefs();
    const VNCVAppPrefsRec& prefs = copy_ ? *copy_ : AppPrefs();
    const NumberingWidgets& w = utility_ ? kNumberingUtilityWidgets : kConsecutiveNumberingWidgets;
    ShowNumberingText(panel, w.start, prefs.numberingFirstText);
    ShowNumberingText(panel, w.end, prefs.numberingLastText);
    ShowNumberingText(panel, w.prefix, prefs.numberingPrefix);
    ShowNumberingText(panel, w.suffix, prefs.numberingSuffix);
    SetWidgetText(panel, w.width, UntranslatedUTF8(std::to_string(prefs.numberingWidth)));
    // The pad character is a single byte in the platform encoding, made into a one-character
    // string here. A stored 0 gives an empty field.
    const char pad[2] = {static_cast<char>(prefs.numberingPadChar[0]), 0};
    SetWidgetText(panel, w.pad, UntranslatedPlatform(pad));
}

// In order, stopping at the first invalid field: empty texts and texts that
// are no numbers are marked without a message (the utility only), then a
// width too small for the numbers is asked about and a width without a pad
// character refused.
WidgetID VNCVNumberingDialogControllerBase::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const NumberingWidgets& w = utility_ ? kNumberingUtilityWidgets : kConsecutiveNumberingWidgets;
    const PMString start = GetWidgetText(panel, w.start);
    // Only the utility reads an end number; for the other dialog the text stays empty and its
    // checks are skipped.
    const PMString end = utility_ ? GetWidgetText(panel, w.end) : PMString();
    const PMString widthText = GetWidgetText(panel, w.width);
    if (utility_) {
        if (start.IsEmpty()) return w.start;
        if (end.IsEmpty()) return w.end;
        if (widthText.IsEmpty()) return w.width;
        if (!IsNumberText(start)) return w.start;
        if (!IsNumberText(end)) return w.end;
    }
    const int32_t width = widthText.GetAsNumber();
    // A width of 0 or less skips this question and the pad check. With width 3 and the start
    // "0001", 4 characters exceed 3 and the user is asked: a false answer returns to the width
    // field, a true one goes on to the pad check.
    if (width > 0 && (width < start.CharCount() || (utility_ && width < end.CharCount())) &&
        !AskAbortOrContinueKey("0x1B9B00kVNCVMsgStr225Key", false, 2))
        return w.width;
    if (width > 0 && GetWidgetText(panel, w.pad).IsEmpty()) {
        ShowErrorAlert(nullptr, 343);
        return w.pad;
    }
    return kInvalidWidgetID;
}

void VNCVNumberingDialogControllerBase::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // With a copy, the live preferences stay untouched until all fields are read and are then
    // replaced in one assignment; without one, each line below changes them directly.
    VNCVAppPrefsRec& prefs = copy_ ? *copy_ : AppPrefs();
    const NumberingWidgets& w = utility_ ? kNumberingUtilityWidgets : kConsecutiveNumberingWidgets;
    StoreNumberingText(panel, w.start, prefs.numberingFirstText);
    StoreNumberingText(panel, w.end, prefs.numberingLastText);
    StoreNumberingText(panel, w.prefix, prefs.numberingPrefix);
    StoreNumberingText(panel, w.suffix, prefs.numberingSuffix);
    prefs.numberingWidth = GetWidgetText(panel, w.width).GetAsNumber();
    // One character of the platform encoding: the first of the pad text.
    PStr255 pad = {0};
    CopyPMStringToPStr(GetWidgetText(panel, w.pad), pad, 255);
    // pad[0] is the length and pad[1] the first character. The text "0x" has length 2 and stores
    // '0'; an empty text stores 0.
    prefs.numberingPadChar[0] = pad[0] > 0 ? pad[1] : 0;
    if (copy_) AppPrefs() = *copy_;
    WriteAppPrefs();
    // Initialising does not clear this flag, so Apply alone makes RunNumberingDialog return true.
    gNumberingCancelled = false;
}

void VNCVNumberingDialogControllerBase::UserCancelled() { gNumberingCancelled = true; }
