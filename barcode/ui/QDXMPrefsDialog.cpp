/*
 * Shows the preferences block in a modal dialog and stores the edited values when it is confirmed.
 * The controller fills the widgets from the block and reads them all back in ApplyDialogFields.
 * Meanwhile the observer serves only the folder buttons, whose choice goes into the path text and
 * reaches the block on confirmation. Tables pair the path and check box widgets with byte offsets
 * in QDXMPrefsRec, so both directions run over the same rows.
 */
#include "ui/QDXMPrefsDialog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CAlert.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "ResourceLocator.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "files/FolderChooser.h"
#include "settings/QDXMPrefs.h"
#include "strings/PStrCopy.h"

namespace {

constexpr RsrcID kQDXMPrefsDialogRsrcID{250};
constexpr char kQDXMPrefsNotWrittenKey[] = "0x169b00kQDXMPrefsNotWrittenKey";

constexpr WidgetID kListWidget{0x169B34};
constexpr WidgetID kFirstNumberWidget{0x169B3B};
constexpr WidgetID kSecondNumberWidget{0x169B3C};

// A path text, its choose button and the chooser's title.
struct PathField {
    WidgetID text;
    WidgetID button;
    // Shown as it stands, not looked up as a translation key.
    const char* prompt;
    // Start of a char array of kQDXMPathSize bytes in QDXMPrefsRec; ApplyDialogFields clears that
    // many bytes from here.
    std::size_t offset;
};
constexpr PathField kPathFields[] = {
    {WidgetID{0x169B35}, WidgetID{0x169B2D}, "Choose output folder for images", offsetof(QDXMPrefsRec, imageFolder)},
    {WidgetID{0x169B36}, WidgetID{0x169B31}, "Choose request file folder", offsetof(QDXMPrefsRec, requestFolder)},
    {WidgetID{0x169B38}, WidgetID{0x169B32}, "Choose response file folder", offsetof(QDXMPrefsRec, responseFolder)},
};

struct BoxField {
    WidgetID box;
    // Offset of a one-byte setting, where 0 is off and any other value shows as on.
    std::size_t offset;
};
constexpr BoxField kBoxFields[] = {
    {WidgetID{0x169B2C}, offsetof(QDXMPrefsRec, firstCheckBox)},
    {WidgetID{0x169B30}, offsetof(QDXMPrefsRec, secondCheckBox)},
    {WidgetID{0x169B29}, offsetof(QDXMPrefsRec, thirdCheckBox)},
};

// T must be the type stored at the offset, since the cast checks nothing: char for the paths,
// uint8_t for the check boxes.
template <class T>
T* FieldAt(QDXMPrefsRec& prefs, std::size_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&prefs) + offset);
}

// Marks the text as not translatable, so a path or number is shown literally.
PMString PlainText(const std::string& platform) {
    PMString text;
    text.SetPlatformString(platform);
    text.SetTranslatable(false);
    return text;
}

// The number a text begins with; 0 for none.
int32_t NumberOfText(const PMString& text) {
    const std::string digits = text.GetUTF8String();
    // "12 mm" gives 12 and "abc" gives 0. The wider type allows clamping: "3000000000" becomes
    // 2147483647 instead of wrapping. strtoll itself stops at the limits of long long, so still
    // longer numbers are clamped too.
    const long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void ChooseFolderFor(const IPanelControlData* panel, const PathField& field) {
    // The chooser starts at the shown folder and answers UTF-8.
    char path[kQDXMPathSize * 4] = {};
    const std::string shown = GetWidgetText(panel, field.text).GetUTF8String();
    // The array starts zeroed and its last byte is never written, so even a cut path is
    // terminated.
    std::strncpy(path, shown.c_str(), sizeof path - 1);
    PStr255 title{};
    CopyCStrToPStr(title, field.prompt);
    // Without a choice the shown path stays as it was.
    if (!ChooseFolder(title, path, static_cast<int32_t>(sizeof path))) return;
    SetWidgetTextTranslatable(panel, field.text, PMString::FromUTF8(path, nullptr, PMString::kNoTranslate), false);
}

}  // namespace

bool RunQuadrixPrefsDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    // The caller cannot tell this failure from a cancelled dialog, as both return false.
    if (!mgr) return false;
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kQDXMPrefix}, kViewRsrcType, kQDXMPrefsDialogRsrcID, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    dialog->Open();
    return !dialog->WasCancelled();
}

void QDXMPrefsDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The block is only read here; nothing typed in the dialog reaches it before
    // ApplyDialogFields.
    QDXMPrefsRec& prefs = QuadrixPrefs();
    SelectDropDownItem(panel, kListWidget, prefs.listSelection);
    for (const PathField& f : kPathFields)
        SetWidgetTextTranslatable(panel, f.text, PlainText(FieldAt<char>(prefs, f.offset)), false);
    for (const BoxField& b : kBoxFields) SetWidgetOn(panel, b.box, *FieldAt<uint8_t>(prefs, b.offset) != 0);
    SetWidgetTextTranslatable(panel, kFirstNumberWidget, PlainText(std::to_string(prefs.firstNumber)), false);
    SetWidgetTextTranslatable(panel, kSecondNumberWidget, PlainText(std::to_string(prefs.secondNumber)), false);
}

void QDXMPrefsDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The whole block is copied, changed and copied back.
    QDXMPrefsRec work = QuadrixPrefs();
    // The setting is 16 bits wide, so the list index is narrowed.
    work.listSelection = static_cast<int16_t>(GetDropDownSelection(panel, kListWidget));
    for (const PathField& f : kPathFields) {
        // Fetched in the platform encoding, the same one PlainText expects when the dialog shows
        // the path again.
        const std::string path = GetWidgetText(panel, f.text).GetPlatformString();
        char* field = FieldAt<char>(work, f.offset);
        // Clearing the whole field removes the rest of a longer old path and supplies the
        // terminating zero. The copy below takes at most kQDXMPathSize - 1 bytes, so a longer path
        // is cut.
        std::memset(field, 0, kQDXMPathSize);
        std::memcpy(field, path.data(), std::min(path.size(), kQDXMPathSize - 1));
    }
    // Any non-zero value that was stored before is normalized to 1.
    for (const BoxField& b : kBoxFields) *FieldAt<uint8_t>(work, b.offset) = IsWidgetOn(panel, b.box) ? 1 : 0;
    work.firstNumber = NumberOfText(GetWidgetText(panel, kFirstNumberWidget));
    work.secondNumber = NumberOfText(GetWidgetText(panel, kSecondNumberWidget));
    QuadrixPrefs() = work;
    // The block in memory keeps the new settings either way; the user learns
    // that they will not outlive this session.
    if (WriteQuadrixPrefs() != 0) CAlert::ErrorAlert(PMString(kQDXMPrefsNotWrittenKey, PMString::kTranslateDuringCall));
}

void QDXMPrefsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    // Only the buttons need watching, because the other widgets are read when the dialog is
    // confirmed.
    for (const PathField& f : kPathFields) AttachToWidget(f.button, IID_IBOOLEANCONTROLDATA);
}

void QDXMPrefsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    // Must cover the same buttons as AutoAttach, hence the shared table.
    for (const PathField& f : kPathFields) DetachFromWidget(f.button, IID_IBOOLEANCONTROLDATA);
}

void QDXMPrefsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    // A button reports a click as a change to the true state; other messages end here.
    if (change != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    // The button's ID picks the row: 0x169B31 opens the chooser for the request folder and updates
    // text 0x169B36.
    for (const PathField& f : kPathFields)
        if (view->GetWidgetID() == f.button) ChooseFolderFor(panel, f);
}

REGISTER_IMPLEMENTATION(QDXMPrefsDialogController, 0x169B01);
REGISTER_IMPLEMENTATION(QDXMPrefsDialogObserver, 0x169B02);
