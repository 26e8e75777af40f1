/*
 * Moves values between a set-up panel's widgets and a working copy of the driver preferences,
 * driven by tables that give each field a widget, a byte offset and a kind. FillBoundFields and
 * WriteBoundFields walk the same table in opposite directions, so a new kind needs a branch in
 * both. Around them stand the folder field with its check and chooser, the page-size arithmetic,
 * and the boxes a modifier click reveals. No state is kept here between calls: values live in the
 * widgets and in the block the caller passes. The folder chooser is the one widget action that
 * changes that block at once, without waiting for WriteBoundFields.
 */
#include "SetupFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "DriverAlerts.h"
#include "DriverDialogs.h"
#include "DriverTexts.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "IStringListControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "PDFSettingsFields.h"
#include "PrinterPopup.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "files/FolderChooser.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"

// The index is the popup item and the stored number is one more: "Letter (8.5 x 11.0 in)" is item
// 2 and is stored as 3. Items 2 to 16 must keep the order of the size texts PageSizeOfItem reads,
// or the stored name and the shown size would disagree.
const char* const kPageSizeNames[kPageSizeItems] = {
    "Document Size",
    "Document Size + Bleed",
    "Letter (8.5 x 11.0 in)",
    "A4 (8.3 x 11.7 in)",
    "Legal (8.5 x 14.0 in)",
    "Tabloid (11 x 17 in)",
    "A3 (11.7 x 16.5 in)",
    "Letter-R (11.0 x 8.5 in)",
    "A4-R (11.7 x 8.3 in)",
    "A5 (5.8 x 8.3 in)",
    "A5-R (8.3 x 5.8 in)",
    "Statement (5.5 in x 8.5 in)",
    "Statement-R (8.5 in x 5.5 in)",
    "12 x 18 in",
    "12 x 17 in",
    "12 x 18 in Large (12 x 18.0069 in)",
    "12 x 17 in Large (12 x 17.3333 in)",
    "Custom:",
};

namespace {

// A 256-byte length-prefixed field: emptied, then the text (at most 255
// bytes), so a shorter text leaves nothing of a longer one behind.
void StorePStrField(DriverPrefsBlock& copy, std::size_t at, const PMString& text) {
    unsigned char* field = PrefsPStr(copy, at);
    std::memset(field, 0, 256);
    CopyPMStringToPStr(text, field, 255);
}

// The same field layout from a C string: the length in byte 0, the characters after it. The length
// has to fit one byte, hence the cut at 255. "Simplex" gives a 7, its seven characters and 248
// zeros; an empty name leaves the field all zeros.
void StoreNameField(DriverPrefsBlock& copy, std::size_t at, const char* name) {
    unsigned char* field = PrefsPStr(copy, at);
    std::memset(field, 0, 256);
    const std::size_t n = std::min<std::size_t>(std::strlen(name), 255);
    field[0] = static_cast<unsigned char>(n);
    std::memcpy(field + 1, name, n);
}

// With nothing selected the result is empty, so storing it clears the field.
PMString SelectedItemText(const IPanelControlData* panel, WidgetID id) {
    int32_t i = GetDropDownSelection(panel, id);
    PMString text;
    if (i >= 0) GetDropDownItemText(text, panel, id, &i);
    return text;
}

// The stored name's item, else `otherwise` (when it exists).
void SelectStoredOr(const IPanelControlData* panel, WidgetID id, const unsigned char* stored, int32_t otherwise) {
    PStr255 name;
    // Copies the full 256 bytes whatever the name's length, so `stored` has to point at a whole
    // field.
    std::memcpy(name, stored, 256);
    if (name[0] && SelectDropDownItemByPStr(panel, id, name, true) >= 0) return;
    const int32_t count = GetDropDownCount(panel, id);
    // With `otherwise` 1, a list of one item falls back to item 0 and an empty list to -1, no
    // selection.
    SelectDropDownItem(panel, id, otherwise < count ? otherwise : (count > 0 ? 0 : -1));
}

int32_t ScaledForDisplay(int32_t stored) {
    // A stored 65536 (1.0) becomes 6553600, which is 100.0 in 16.16. Factors above about 327.67
    // would overflow 32 bits, so the product is taken in 64 bits and clamped.
    const int64_t shown = int64_t(stored) * 100;
    return static_cast<int32_t>(std::clamp<int64_t>(shown, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void FillBoundFields(const FieldBinding* fields, std::size_t count, const IPanelControlData* panel,
                     const DriverPrefsBlock& copy) {
    for (std::size_t i = 0; i < count; ++i) {
        const FieldBinding& f = fields[i];
        const WidgetID id = DriverWidget(f.widget);
        switch (f.kind) {
            // A nonzero byte shows as on, and state 2 is what WriteBoundFields takes for on;
            // writing back makes the byte exactly 1.
            case FieldKind::Box: SetWidgetState(panel, id, GetPrefsByte(copy, f.at) ? 2 : 0); break;
            // A stored 0 asks for item -1, no selection, and WriteBoundFields turns -1 into 0
            // again.
            case FieldKind::Item: SelectDropDownItem(panel, id, GetPrefsInt(copy, f.at) - 1); break;
            case FieldKind::Fixed: SetWidgetFixedValue(panel, id, GetPrefsInt(copy, f.at)); break;
            case FieldKind::Scale: SetWidgetFixedValue(panel, id, ScaledForDisplay(GetPrefsInt(copy, f.at))); break;
            case FieldKind::Folder:
                SetWidgetTextTranslatable(panel, id, UntranslatedText(GetFolderField(copy, f.at)), false);
                break;
            // Takes the bare widget offset, as FillPrinterSelection adds the build's prefix
            // itself.
            case FieldKind::Printer: FillPrinterSelection(panel, f.widget, PrefsBytes(copy) + f.at); break;
            case FieldKind::Preset: {
                // The host's presets in its order; a preset that is gone
                // selects the second item.
                ClearDropDownList(panel, id);
                const int32_t n = CountPrintPresets();
                for (int32_t k = 0; k < n; ++k) {
                    PMString name;
                    // A preset whose name cannot be read is left out, so item numbers can differ
                    // from the host's preset indices; the selection therefore goes by name.
                    if (GetPrintPresetName(k, name) == 0) {
                        // Preset names are data, not string keys, and must not be looked up for
                        // translation.
                        name.SetTranslatable(false);
                        AddDropDownItem(panel, id, name, IStringListControlData::kEnd);
                    }
                }
                SelectStoredOr(panel, id, PrefsBytes(copy) + f.at, 1);
                break;
            }
        }
    }
}

void FillPrinterSelection(const IPanelControlData* panel, uint32_t widget, const unsigned char* stored) {
    const WidgetID id = DriverWidget(widget);
    const int32_t defaultItem = FillPrinterPopup(const_cast<IPanelControlData*>(panel), id);
    // A negative default becomes 0 here because SelectStoredOr passes a negative item straight on,
    // which would leave a filled list without a selection.
    SelectStoredOr(panel, id, stored, std::max<int32_t>(defaultItem, 0));
}

// Reads the widgets whether or not they are enabled or visible, so a hidden or greyed box is still
// stored with its present state.
void WriteBoundFields(const FieldBinding* fields, std::size_t count, const IPanelControlData* panel,
                      DriverPrefsBlock& copy) {
    for (std::size_t i = 0; i < count; ++i) {
        const FieldBinding& f = fields[i];
        const WidgetID id = DriverWidget(f.widget);
        switch (f.kind) {
            case FieldKind::Box: SetPrefsByte(copy, f.at, GetWidgetState(panel, id) == 2 ? 1 : 0); break;
            case FieldKind::Item: {
                const int32_t item = GetDropDownSelection(panel, id);
                SetPrefsInt(copy, f.at, item + 1);
                // Only the number is kept for a binding without a name field; offset 0 stands for
                // none.
                if (!f.nameAt) break;
                if (f.names) {
                    // The table keeps the stored name English whatever the dialog's language, and
                    // the range test turns both no selection and an item past the table into an
                    // empty name.
                    StoreNameField(copy, f.nameAt, item >= 0 && item < f.nameCount ? f.names[item] : "");
                } else {
                    PMString text = SelectedItemText(panel, id);
                    // Without a table the stored wording follows the current language, so readers
                    // should rely on the number rather than on this text.
                    text.Translate();
                    StorePStrField(copy, f.nameAt, text);
                }
                break;
            }
            case FieldKind::Fixed:
            case FieldKind::Scale: {
                int32_t value = GetWidgetFixedValue(panel, id);
                // The percentage back to a factor, in integer arithmetic.
                if (f.kind == FieldKind::Scale) value /= 100;
                SetPrefsInt(copy, f.at, value);
                // `nameAt` is used here without a test, so each Fixed or Scale binding must give
                // one; a 0 would put the text at the start of the block. The division above drops
                // the remainder: 33.3 % is 2182349, stored as 21823 and shown next time as
                // 2182300.
                StorePStrField(copy, f.nameAt, GetWidgetText(panel, id));
                break;
            }
            case FieldKind::Folder:
                // A path that does not fit is refused by the folder check;
                // one that was not checked keeps the stored path.
                SetFolderField(copy, f.at, GetWidgetText(panel, id).GetUTF8String());
                break;
            case FieldKind::Printer:
            // Stored by name, since item numbers shift as printers and presets come and go.
            case FieldKind::Preset: StorePStrField(copy, f.at, SelectedItemText(panel, id)); break;
        }
    }
}

std::string GetFolderField(const DriverPrefsBlock& copy, std::size_t at) {
    const char* p = reinterpret_cast<const char*>(PrefsBytes(copy) + at);
    // The bound holds even for a field without a terminator: at most 1,023 bytes are read.
    return std::string(p, strnlen(p, kFolderFieldSize - 1));
}

bool SetFolderField(DriverPrefsBlock& copy, std::size_t at, const std::string& utf8) {
    // 1,023 bytes fit with their terminator, 1,024 do not. An embedded NUL is refused as well,
    // because GetFolderField would stop at it and answer a different path.
    if (utf8.size() > kFolderFieldSize - 1 || utf8.find('\0') != std::string::npos) return false;
    uint8_t* p = PrefsBytes(copy) + at;
    std::memset(p, 0, kFolderFieldSize);
    std::memcpy(p, utf8.data(), utf8.size());
    return true;
}

void ShowDriverMessage(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

bool FolderTextRefused(const IPanelControlData* panel, uint32_t widget, int32_t message) {
    const std::string path = GetWidgetText(panel, DriverWidget(widget)).GetUTF8String();
    std::error_code ec;
    // The error_code form makes a failed lookup count as no directory instead of throwing. An
    // empty text is refused too.
    if (!path.empty() && path.size() <= kFolderFieldSize - 1 && std::filesystem::is_directory(path, ec)) return false;
    ShowDriverMessage(message);
    return true;
}

void ChooseFolderInto(const IPanelControlData* panel, DriverPrefsBlock& copy, std::size_t at, uint32_t widget,
                      const char* titleKey, int32_t tooLong) {
    PStr255 title;
    CopyPMStringToPStr(PMString(titleKey, PMString::kTranslateDuringCall), title, 255);
    // Room for a path longer than the field, so that one is seen and
    // refused rather than cut.
    std::string path = GetFolderField(copy, at);
    // The stored path, padded with NULs to 4,096 bytes, is both the chooser's starting point and
    // the buffer it writes its answer into.
    path.resize(4 * kFolderFieldSize, '\0');
    // A cancelled chooser leaves the field and the widget as they were.
    if (!ChooseFolder(title, path.data(), static_cast<int32_t>(path.size()))) return;
    path.resize(strnlen(path.data(), path.size()));
    // A path that fills the buffer may have been cut, so it counts as too long. The widget is set
    // only after the field has taken the path, which keeps the two equal.
    if (path.size() >= 4 * kFolderFieldSize - 1 || !SetFolderField(copy, at, path)) {
        ShowDriverMessage(tooLong);
        return;
    }
    SetWidgetTextTranslatable(panel, DriverWidget(widget), UntranslatedText(path), false);
}

// Items 2..16, width then height: item k's are size texts 2k - 3 and 2k - 2.
constexpr int32_t kPageSizeTexts[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

bool PageSizeOfItem(int32_t item, int32_t* width, int32_t* height) {
    if (item < 2 || item > 16) return false;
    int32_t values[2] = {0, 0};
    for (int32_t k = 0; k < 2; ++k) {
        PStr255 text;
        // Item 3 (A4) reads table places 2 and 3, which are size texts 3 and 4.
        GetDriverSizeString(text, kPageSizeTexts[2 * (item - 2) + k]);
        const char* s = reinterpret_cast<const char*>(text + 1);
        double points = 0;
        auto [end, ec] = std::from_chars(s, s + text[0], points);
        // The whole text must be a number: a unit or a trailing blank fails it. from_chars expects
        // a decimal point whatever the locale. The outputs are written only after both texts have
        // passed.
        if (ec != std::errc() || end != s + text[0]) return false;
        // 612 points become 40108032.
        values[k] = static_cast<int32_t>(std::llround(points * 65536.0));
    }
    *width = values[0];
    *height = values[1];
    return true;
}

namespace {

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void RefreshPageSize(const PageSizeWidgets& w, const IPanelControlData* panel) {
    const int32_t item = GetDropDownSelection(panel, DriverWidget(w.popup));
    const bool custom = item == kCustomPageSize;
    if (!custom) {
        int32_t width = 0, height = 0;
        bool known = false;
        if (item == 0 || item == 1) {
            known = GetJobDocumentBounds(&width, &height);
            if (known && item == 1) {
                // Doubled in 64 bits and clamped after the sum. A 612 point width with a 9 point
                // bleed gives 630.
                const int64_t bleed2 = 2 * int64_t(GetWidgetFixedValue(panel, DriverWidget(w.bleed)));
                width = Clamp32(width + bleed2);
                height = Clamp32(height + bleed2);
            }
        } else {
            known = PageSizeOfItem(item, &width, &height);
        }
        // When the size is not known the fields keep their former values, yet are still disabled
        // below. A field already at the size is not written again.
        if (known) {
            if (GetWidgetFixedValue(panel, DriverWidget(w.width)) != width)
                SetWidgetFixedValue(panel, DriverWidget(w.width), width);
            if (GetWidgetFixedValue(panel, DriverWidget(w.height)) != height)
                SetWidgetFixedValue(panel, DriverWidget(w.height), height);
        }
    }
    EnableWidget(panel, DriverWidget(w.width), custom ? 1 : 0);
    EnableWidget(panel, DriverWidget(w.height), custom ? 1 : 0);
}

bool AcceptPageSize(const PageSizeWidgets& w, const IPanelControlData* panel) {
    int32_t docWidth = 0, docHeight = 0;
    // Without document bounds there is nothing to compare with, so the size is accepted unasked.
    if (!GetJobDocumentBounds(&docWidth, &docHeight)) return true;
    const int64_t bleed = GetWidgetFixedValue(panel, DriverWidget(w.bleed));
    // An equal size passes: a 612 point document with a 9 point bleed needs 630, and only less
    // than that raises the question. The 64-bit bleed keeps the sums from overflowing.
    const bool smaller = GetWidgetFixedValue(panel, DriverWidget(w.width)) < docWidth + 2 * bleed ||
                         GetWidgetFixedValue(panel, DriverWidget(w.height)) < docHeight + 2 * bleed;
    if (!smaller) return true;
    PStr255 text;
    GetDriverMessageString(text, bleed != 0 ? 39 : 40);
    return AskYesNoDriverAlert(text);
}

// Changes visibility only; the boxes keep their states, and WriteBoundFields still stores them.
void HideOptions(const HiddenOptions& h, const IPanelControlData* panel) {
    for (int32_t i = 0; i < h.count1; ++i) ShowWidget(panel, DriverWidget(h.governed1[i]), 0);
    for (int32_t i = 0; i < h.count2; ++i) ShowWidget(panel, DriverWidget(h.governed2[i]), 0);
}

void DisableHiddenOptions(const HiddenOptions& h, const IPanelControlData* panel) {
    for (int32_t i = 0; i < h.count1; ++i) EnableWidget(panel, DriverWidget(h.governed1[i]), 0);
    for (int32_t i = 0; i < h.count2; ++i) EnableWidget(panel, DriverWidget(h.governed2[i]), 0);
}

void EnableOptions(const HiddenOptions& h, const IPanelControlData* panel) {
    // The masters are read afresh on each call, so this must run after a change to their states.
    const int16_t on1 = GetWidgetState(panel, DriverWidget(h.master1)) == 2 ? 1 : 0;
    const int16_t on2 = GetWidgetState(panel, DriverWidget(h.master2)) == 2 ? 1 : 0;
    for (int32_t i = 0; i < h.count1; ++i) EnableWidget(panel, DriverWidget(h.governed1[i]), on1);
    for (int32_t i = 0; i < h.count2; ++i) EnableWidget(panel, DriverWidget(h.governed2[i]), on2);
}

bool OnMasterClicked(const HiddenOptions& h, const IPanelControlData* panel, uint32_t widget, bool on) {
    if (widget != h.master1 && widget != h.master2) return false;
    // Both bits must be set; one key alone leaves an ordinary click.
    if ((GetModifierKeys() & 0x900) == 0x900) {
        for (int32_t i = 0; i < h.count1; ++i) ShowWidget(panel, DriverWidget(h.governed1[i]), 1);
        for (int32_t i = 0; i < h.count2; ++i) ShowWidget(panel, DriverWidget(h.governed2[i]), 1);
        InterfacePtr<ITriStateControlData> box(QueryWidgetData<ITriStateControlData>(panel, DriverWidget(widget)));
        // Sets the opposite of what the click produced, without notifying, so the reversal does
        // not arrive as a further click. It precedes EnableOptions, which would otherwise follow
        // the state being taken back.
        if (box) box->SetState(on ? 0 : 2, true, false);
    }
    EnableOptions(h, panel);
    return true;
}

int32_t ShownPanelIndex(IPMUnknown* dialogPart, int32_t fallback) {
    InterfacePtr<IDialog> dialog(dialogPart, IID_IDIALOG);
    // A part without a dialog gives a null switcher, and the fallback answers for both cases.
    InterfacePtr<IPanelSwitcher> switcher(dialog ? dialog->QueryPanelSwitcher() : nullptr);
    return switcher ? switcher->GetSelectedIndex() : fallback;
}
