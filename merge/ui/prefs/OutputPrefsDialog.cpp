/*
 * Runs the output preferences dialog on a private copy of the block that PrefsDialogSource points
 * to. Opening fills the widgets from that block, the observer then enables widgets and edits
 * extensions in the list, and OK checks the texts before the widgets and list rows are read into
 * the copy and the whole copy is assigned back. Nothing reaches the block earlier, so cancelling
 * needs no undo. Plain fields go through the kFields table, while the type list, the batch choice
 * and one inverted option are handled by hand.
 */
#include "ui/prefs/OutputPrefsDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "engine/state/job/OutputFileNames.h"
#include "records/utilities/UserRecordName.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/prefs/PrefsFields.h"
#include "ui/prefs/PrefsSource.h"

namespace {

constexpr WidgetID kTypesList{0x1B9E3C};
constexpr WidgetID kTypesRow{0x1B9E41};
constexpr WidgetID kTypeNameText{0x1B9E43};
constexpr WidgetID kTypeExtensionText{0x1B9E44};
constexpr WidgetID kEditExtensionButton{0x1B9E45};
constexpr WidgetID kPositionPopup{0x1B9E48};
constexpr WidgetID kSeparatorLabel{0x1B9E49};
constexpr WidgetID kSeparatorText{0x1B9E4A};
constexpr WidgetID kBatchMaximumRadio{0x1B9E50};
constexpr WidgetID kBatchSizeRadio{0x1B9E51};
constexpr WidgetID kBatchSizeText{0x1B9E52};
constexpr WidgetID kDriverJobOptionBBox{0x1B9E59};

// The type table is 10 entries of 12 bytes from 8636, so it ends at 8756, where the first box of
// kFields is stored. Each entry is an int32 code followed by 8 bytes for the length-prefixed
// extension.
constexpr uint32_t kTypesOffset = 8636;
constexpr int kTypeCount = 10;
constexpr int kTypeBytes = 12;
constexpr std::size_t kExtensionChars = 5;
constexpr uint32_t kSeparatorOffset = 8760;
constexpr std::size_t kSeparatorChars = 3;
constexpr uint32_t kBatchMaximumOffset = 8764;
constexpr uint32_t kBatchSizeOffset = 8768;
// Stored the other way round from its box, which is on when the byte is 0. It therefore cannot be
// a kBox row in kFields.
constexpr uint32_t kDriverJobOptionBOffset = 8778;
constexpr int32_t kBatchMost = 250;
// Counted from 0, so the block holds it as 3: kPopup16 stores the item plus 1.
constexpr int kNoRecordNumbersItem = 2;

constexpr PrefsField kFields[] = {
    {WidgetID{0x1B9E46}, 8756, PrefsFieldKind::kBox}, {kPositionPopup, 8758, PrefsFieldKind::kPopup16},
    {kSeparatorText, kSeparatorOffset, PrefsFieldKind::kText3},
    {WidgetID{0x1B9E54}, 8773, PrefsFieldKind::kBox}, {WidgetID{0x1B9E57}, 8772, PrefsFieldKind::kBox},
    {WidgetID{0x1B9E58}, 8774, PrefsFieldKind::kBox}, {WidgetID{0x1B9E5A}, 8779, PrefsFieldKind::kBox},
};

const char* TypeNameKey(int32_t code) {
    switch (code) {
    case 1: return "0x1B9B00kVNCVFileTypeNativeStringKey";
    case 2: return "0x1B9B00kVNCVFileTypeEPSStringKey";
    case 3: return "0x1B9B00kVNCVFileTypePDFStringKey";
    case 4: return "0x1B9B00kVNCVFileTypePostScriptStringKeyy";
    case 5: return "0x1B9B00kVNCVFileTypePPMLStringKey";
    case 6: return "0x1B9B00kVNCVFileTypeVIPPStringKey";
    case 7: return "0x1B9B00kVNCVFileTypeVPSStringKey";
    default: return "";
    }
}

uint8_t* At(VNCVAppPrefsRec& p, uint32_t offset) { return reinterpret_cast<uint8_t*>(&p) + offset; }
uint8_t* TypeEntry(VNCVAppPrefsRec& p, int i) { return At(p, kTypesOffset + static_cast<uint32_t>(i * kTypeBytes)); }
// Code 0 ends the types in use: the loops over the table stop there or after kTypeCount entries.
int32_t TypeCode(VNCVAppPrefsRec& p, int i) {
    int32_t code = 0;
    std::memcpy(&code, TypeEntry(p, i), sizeof code);
    return code;
}

BNXListBoxHelper Types(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, kVNCVPlugInID.Get(), kTypesList.Get(), kTypesRow.Get());
}

// Output names are joined from these texts: one that could leave the
// output folder or is not a file name at all is refused.
bool IsNameFragment(const std::string& text) { return CleanFileNamePart(text) == text; }

// Accepts a whole decimal number from 1 to kBatchMost and leaves *value alone otherwise. Trailing
// text fails the *end test, and strtol holds a number too large for long at its limit, which fails
// the range test. So "250" passes, while "251", "0" and "12a" do not.
bool ParseBatchSize(const std::string& text, int32_t* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || parsed < 1 || parsed > kBatchMost) return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

// Works only from what the widgets show now, so it can run after any change. The separator needs a
// record number position, and the size text needs the size radio on.
void Enable(const IPanelControlData* panel) {
    const bool numbers = GetDropDownSelection(panel, kPositionPopup) != kNoRecordNumbersItem;
    EnableWidget(panel, kSeparatorLabel, numbers ? 1 : 0);
    EnableWidget(panel, kSeparatorText, numbers ? 1 : 0);
    EnableWidget(panel, kBatchSizeText, IsWidgetOn(panel, kBatchSizeRadio) ? 1 : 0);
}

// Offered until the extension is a name fragment or the user cancels.
void EditExtension(IPMUnknown* owner) {
    BNXListBoxHelper list = Types(owner);
    const int32_t row = list.GetSelectedIndex();
    if (row < 0) return;
    PStr255 extension{};
    CopyPMStringToPStr(list.GetElementText(kTypeExtensionText, row), extension, kExtensionChars);
    PMString title("0x1B9E00kVNCVOutputPrefsFileNamingGetExtensionTitleKey");
    title.Translate();
    // A result of 0 means the user confirmed a text. A refused one stays in extension and is
    // passed in again on the next round.
    while (SetUserRecordNameDialogParams(title, extension) == 0) {
        const std::string text(reinterpret_cast<const char*>(extension + 1), std::min<std::size_t>(extension[0], kExtensionChars));
        if (IsNameFragment(text)) {
            // Only the list row changes here; ApplyDialogFields carries it into the block on OK.
            list.SetElementText(UntranslatedPlatform(text), kTypeExtensionText, row, false);
            return;
        }
        ShowErrorAlertCStr("0x1B9E00kVNCVOutputPrefsNotAFileNamePartKey");
    }
}

}  // namespace

VNCVOutputPrefsDialogController::VNCVOutputPrefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), copy_(NewPrefsCopy()) {}

void VNCVOutputPrefsDialogController::InitializeDialogFields() {
    if (!PrefsDialogSource || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *copy_ = *PrefsDialogSource;
    BNXListBoxHelper list = Types(this);
    list.RemoveAllElements();
    // Row i must stay type entry i, because ApplyDialogFields reads the extensions back by row
    // number. A code without a known name therefore gets a row too.
    for (int i = 0; i < kTypeCount && TypeCode(*copy_, i) != 0; ++i) {
        PMString name(TypeNameKey(TypeCode(*copy_, i)));
        name.Translate();
        list.AddElement(name, kTypeNameText, -1);
        list.SetElementText(UntranslatedPStr(TypeEntry(*copy_, i) + 4), kTypeExtensionText, i, false);
    }
    list.RefreshList();
    FillPrefsFields(panel, *copy_, kFields);
    // One byte decides both radios, so exactly one of them starts on. The size is shown even while
    // the maximum is chosen.
    const bool maximum = *At(*copy_, kBatchMaximumOffset) != 0;
    SetWidgetOn(panel, kBatchMaximumRadio, maximum);
    SetWidgetOn(panel, kBatchSizeRadio, !maximum);
    int32_t size = 0;
    std::memcpy(&size, At(*copy_, kBatchSizeOffset), sizeof size);
    SetWidgetText(panel, kBatchSizeText, PMString(std::to_string(size).c_str(), PMString::kNoTranslate));
    SetWidgetOn(panel, kDriverJobOptionBBox, *At(*copy_, kDriverJobOptionBOffset) == 0);
    Enable(panel);
}

// Returns the widget whose text was refused, or kInvalidWidgetID when both texts can be stored.
// The size is tested whichever radio is on.
WidgetID VNCVOutputPrefsDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    int32_t size = 0;
    if (!ParseBatchSize(GetWidgetText(panel, kBatchSizeText).GetUTF8String(), &size)) {
        SysBeep(0);
        PStr255 most{};
        // This text has to follow kBatchMost if the limit changes.
        CopyCStrToPStrEncoded("250", most);
        ShowErrorAlertParams(nullptr, 325, most, nullptr, nullptr);
        return kBatchSizeText;
    }
    const std::string separator = GetWidgetText(panel, kSeparatorText).GetUTF8String();
    // Counts UTF-8 bytes, not characters. The field has 3 bytes beside its length byte, and
    // StorePrefsFields would cut a longer text without a word.
    if (separator.size() > kSeparatorChars) {
        ShowErrorAlert(nullptr, 344);
        return kSeparatorText;
    }
    if (!IsNameFragment(separator)) {
        ShowErrorAlertCStr("0x1B9E00kVNCVOutputPrefsNotAFileNamePartKey");
        return kSeparatorText;
    }
    return kInvalidWidgetID;
}

void VNCVOutputPrefsDialogController::ApplyDialogFields(WidgetID) {
    VNCVAppPrefsRec* source = PrefsDialogSource;
    if (!source || !copy_) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    BNXListBoxHelper list = Types(this);
    for (int i = 0; i < kTypeCount && TypeCode(*copy_, i) != 0; ++i) {
        uint8_t* extension = TypeEntry(*copy_, i) + 4;
        PStr255 text{};
        CopyPMStringToPStr(list.GetElementText(kTypeExtensionText, i), text, kExtensionChars);
        // Clears all 8 bytes first, so that nothing of a longer old extension is left. "pdf" then
        // takes 4 bytes, the length 3 and its letters; the longest extension, 5 characters, takes
        // 6.
        std::memset(extension, 0, 8);
        std::memcpy(extension, text, static_cast<std::size_t>(text[0]) + 1);
    }
    StorePrefsFields(panel, copy_.get(), kFields);
    *At(*copy_, kBatchMaximumOffset) = IsWidgetOn(panel, kBatchMaximumRadio) ? 1 : 0;
    int32_t size = 1;
    // ValidateDialogFields has refused unusable sizes by now; should parsing fail all the same,
    // size stays 1.
    ParseBatchSize(GetWidgetText(panel, kBatchSizeText).GetUTF8String(), &size);
    std::memcpy(At(*copy_, kBatchSizeOffset), &size, sizeof size);
    *At(*copy_, kDriverJobOptionBOffset) = IsWidgetOn(panel, kDriverJobOptionBBox) ? 0 : 1;
    *source = *copy_;
}

// Dropping the pointer here, not in ApplyDialogFields, lets one place serve both OK and Cancel.
void VNCVOutputPrefsDialogController::ClosingDialog() { PrefsDialogSource = nullptr; }

// Each widget is observed on the protocol of its own control type: boolean for the button, string
// list for the popup, tri-state for the radios. AutoDetach must name the same pairs.
void VNCVOutputPrefsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kEditExtensionButton, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kPositionPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kBatchSizeRadio, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kBatchMaximumRadio, IID_ITRISTATECONTROLDATA);
}

void VNCVOutputPrefsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kEditExtensionButton, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kPositionPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kBatchSizeRadio, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kBatchMaximumRadio, IID_ITRISTATECONTROLDATA);
}

void VNCVOutputPrefsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                           IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    // The radios are judged by their state after the change, so leaving the size is noticed from
    // either radio's message.
    if (change == kTrueStateMessage && id == kEditExtensionButton) {
        EditExtension(this);
    } else if ((id == kBatchMaximumRadio && IsWidgetOn(panel, kBatchMaximumRadio)) ||
               (id == kBatchSizeRadio && !IsWidgetOn(panel, kBatchSizeRadio))) {
        // Leaving the size for the maximum clamps the text to what a size may be.
        const long value = std::strtol(GetWidgetText(panel, kBatchSizeText).GetUTF8String().c_str(), nullptr, 10);
        // Text that does not start with a number reads as 0 and becomes 1, and "900" becomes 250,
        // so ValidateDialogFields accepts the result.
        const long clamped = std::clamp<long>(value, 1, kBatchMost);
        SetWidgetText(panel, kBatchSizeText, PMString(std::to_string(clamped).c_str(), PMString::kNoTranslate));
    }
    Enable(panel);
}
