// The legacy bar-code editor: every field of a definition, the EPS-only
// ones included, on a working copy of the preferences. OK stores the
// definition on the dialog's frame and, for a graphic frame, places its EPS
// form; then the working copy becomes the preferences and is written.
// Its data field shows and takes UTF-8 like the definition dialog, so the
// stored data reads the same to every other reader.
#include <cstring>
#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "CmdUtils.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPageItemTypeUtils.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextValue.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/QDXMAlerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "eps/BarcodeEpsFile.h"
#include "eps/BarcodeEpsPlacement.h"
#include "eps/BarcodeTempFiles.h"
#include "settings/QDXMPrefs.h"
#include "strings/PMStringConversions.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/BuildTextBarcode.h"
#include "ui/QDXMAuxDialogs.h"

namespace {

constexpr WidgetID kLegacySymbology{0x169B03};
constexpr WidgetID kLegacyData{0x169B05};
constexpr WidgetID kLegacyQrFormat{0x169B07};
constexpr WidgetID kLegacyQrCorrection{0x169B09};
constexpr WidgetID kLegacyQrVersion{0x169B0B};
constexpr WidgetID kLegacyMicroQrVersion{0x169B0C};
constexpr WidgetID kLegacyDmEncoding{0x169B0E};
constexpr WidgetID kLegacyDmColumns{0x169B10};
constexpr WidgetID kLegacyDmRows{0x169B12};
constexpr WidgetID kLegacyPdfCommands{0x169B14};
constexpr WidgetID kLegacySizeMode{0x169B19};
constexpr WidgetID kLegacyWidthLabel{0x169B1A};
constexpr WidgetID kLegacyWidth{0x169B1B};
constexpr WidgetID kLegacyHeight{0x169B1D};
constexpr WidgetID kLegacyFrameWidth{0x169B1E};
constexpr WidgetID kLegacyFrameHeight{0x169B1F};
constexpr WidgetID kLegacyQrCommands{0x169B22};
constexpr WidgetID kLegacyDmCommands{0x169B25};
constexpr WidgetID kLegacyReset{0x169B27};
constexpr char kLegacyEditTitleKey[] = "0x169b00kQDXMMainDialogEditTitleKey";
constexpr char kLegacyCreateTitleKey[] = "0x169b00kQDXMMainDialogCreateTitleKey";
// Counts bytes without the terminator, so each command buffer filled with this limit must hold at
// least 1024 bytes.
constexpr std::size_t kLegacyTextLimit = 1023;
// Items of the symbology list that a text frame cannot take.
constexpr int32_t kLegacyQrCodeItem = 0;
constexpr int32_t kLegacyCustomItem = 3;

// Outlives the dialog, but InitializeDialogFields fills it afresh from the preferences at each
// opening. Edits therefore reach QuadrixPrefs() through ApplyDialogFields alone, and a cancelled
// dialog leaves the preferences as they were.
QDXMPrefsRec LegacyWork;
bool LegacyEditFlag = false;

// Also false when there is no frame or no type service, so a false answer alone does not prove a
// graphic frame. ApplyDialogFields tests LegacyFrameUsable first for that reason.
bool LegacyFrameIsText() {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && QDXMMainDialogFrame.ExistsInDB() && types->IsTextFrame(QDXMMainDialogFrame);
}

// The order matters: the global may still name a database that has since been closed, so the
// pointer is checked for being live before it is used to look up the UID.
bool LegacyFrameUsable() {
    IDataBase* db = QDXMMainDialogFrame.GetDataBase();
    return db && IsLiveDataBase(db) && db->IsValidUID(QDXMMainDialogFrame.GetUID());
}

// The length is bounded by the capacity, so an array filled to its last byte without a terminator
// is not read past its end.
PMString LegacyPlain(const char* text, std::size_t capacity) {
    return PMString::FromUTF8(std::string(text, strnlen(text, capacity)), nullptr, PMString::kNoTranslate);
}

// The widget's text as UTF-8, cut to `limit` bytes before a character that
// does not fit whole.
void LegacyReadText(const IPanelControlData* panel, WidgetID id, char* out, std::size_t limit) {
    const std::string text = GetWidgetText(panel, id).GetUTF8String();
    // With a limit of 3, "abé" takes four bytes and is cut to "ab", since the last character needs
    // two. The buffer must hold limit + 1 bytes because the terminator follows the text.
    const std::size_t n = Utf8PrefixLength(text, limit);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void LegacyShowFixedQuietly(const IPanelControlData* panel, WidgetID id, int32_t fixed) {
    if (auto value = QueryWidgetData<ITextValue>(panel, id)) value->SetTextFromFixed(fixed, true, false);
}

// Both ends are included, and the loop relies on the widget IDs of a group being consecutive.
void LegacyShowRange(const IPanelControlData* panel, uint32_t first, uint32_t last, bool show) {
    for (uint32_t id = first; id <= last; ++id) ShowWidget(panel, WidgetID{id}, show ? 1 : 0);
}

// Brings visibility, enabling and the frame sizes in line with the present selections. It reads
// the widgets and not the working copy, so it has to run after they are filled and after each
// change of a list. The wide ID ranges are set first, and single widgets are then corrected within
// them.
void RefreshLegacyEditor(const IPanelControlData* panel) {
    const int32_t symbology = GetDropDownSelection(panel, kLegacySymbology);
    const bool qr = symbology == kSymbologyQRCode, dm = symbology == kSymbologyDataMatrix,
               pdf = symbology == kSymbologyPDF417;
    LegacyShowRange(panel, 0x169B06, 0x169B0A, qr);
    LegacyShowRange(panel, 0x169B20, 0x169B22, qr);
    const int32_t format = GetDropDownSelection(panel, kLegacyQrFormat);
    // The two version lists share one place in the logic: format 0 shows the first, format 1 the
    // second, and any other format neither. Both lie outside the ranges switched above, so they
    // are hidden here for the other symbologies.
    ShowWidget(panel, kLegacyQrVersion, qr && format == 0 ? 1 : 0);
    ShowWidget(panel, kLegacyMicroQrVersion, qr && format == 1 ? 1 : 0);
    LegacyShowRange(panel, 0x169B0D, 0x169B12, dm);
    LegacyShowRange(panel, 0x169B23, 0x169B25, dm);
    for (uint32_t id : {0x169B26u, 0x169B13u, 0x169B14u}) ShowWidget(panel, WidgetID{id}, pdf ? 1 : 0);
    // This range also holds the width and height fields, which are narrowed to the custom size
    // further down; moving this call below them would show them in every size mode.
    LegacyShowRange(panel, 0x169B17, 0x169B1D, !pdf);

    const int32_t mode = GetDropDownSelection(panel, kLegacySizeMode);
    int32_t width = 0, height = 0;
    // The frame is measured only in size mode 0. In the other modes, without a usable frame, or
    // when measuring fails, both sizes are shown as 0.
    if (mode == 0 && LegacyFrameUsable() && GetFrameSideSizes(QDXMMainDialogFrame, &width, &height) != 0)
        width = height = 0;
    LegacyShowFixedQuietly(panel, kLegacyFrameWidth, width);
    LegacyShowFixedQuietly(panel, kLegacyFrameHeight, height);
    const bool custom = mode == 2;
    const bool sized = !pdf;
    // One pair of fields is visible at a time: the editable size in mode 2, the frame size in the
    // other modes, and neither for PDF417.
    ShowWidget(panel, kLegacyWidth, sized && custom ? 1 : 0);
    ShowWidget(panel, kLegacyHeight, sized && custom ? 1 : 0);
    ShowWidget(panel, kLegacyFrameWidth, sized && !custom ? 1 : 0);
    ShowWidget(panel, kLegacyFrameHeight, sized && !custom ? 1 : 0);
    EnableWidget(panel, kLegacyWidthLabel, custom ? 1 : 0);
    EnableWidget(panel, kLegacyWidth, custom ? 1 : 0);
    // These stay disabled in every mode. The height follows the width through Update, and the two
    // frame sizes are for display only.
    for (uint32_t id : {0x169B1Cu, 0x169B1Du, 0x169B1Eu, 0x169B1Fu}) EnableWidget(panel, WidgetID{id}, 0);
    if (LegacyFrameIsText() && (symbology == kLegacyQrCodeItem || symbology == kLegacyCustomItem))
        SelectDropDownItemEx(panel, kLegacySymbology, symbology, false, false);
}

// Fills the widgets of all symbologies, hidden ones included, so that switching the symbology
// shows the stored options and ReadLegacyDefinition can read every field back. Visibility is left
// to RefreshLegacyEditor, which must follow.
void ShowLegacyDefinition(const IPanelControlData* panel, const BarcodeDefinition& d) {
    SelectDropDownItem(panel, kLegacySymbology, d.symbology);
    SelectDropDownItem(panel, kLegacySizeMode, d.sizeMode);
    SetWidgetFixedValue(panel, kLegacyWidth, d.symbolWidth);
    SetWidgetFixedValue(panel, kLegacyHeight, d.symbolHeight);
    SetWidgetTextTranslatable(panel, kLegacyData, LegacyPlain(d.data, sizeof d.data), false);
    SelectDropDownItem(panel, kLegacyQrFormat, d.qrFormat);
    SelectDropDownItem(panel, kLegacyQrCorrection, d.qrErrorCorrection);
    SelectDropDownItem(panel, kLegacyQrVersion, d.qrVersion);
    SelectDropDownItem(panel, kLegacyMicroQrVersion, d.microQrVersion);
    SetWidgetTextTranslatable(panel, kLegacyQrCommands, LegacyPlain(d.qrExtraCommands, sizeof d.qrExtraCommands), false);
    SelectDropDownItem(panel, kLegacyDmEncoding, d.dmEncoding);
    SelectDropDownItem(panel, kLegacyDmColumns, d.dmColumnsCode);
    SelectDropDownItem(panel, kLegacyDmRows, d.dmRowsCode);
    SetWidgetTextTranslatable(panel, kLegacyDmCommands, LegacyPlain(d.dmExtraCommands, sizeof d.dmExtraCommands), false);
    SetWidgetTextTranslatable(panel, kLegacyPdfCommands,
                              LegacyPlain(d.pdf417ExtraCommands, sizeof d.pdf417ExtraCommands), false);
}

// A list without a selection gives a negative index; the value already in the definition is then
// kept, so -1 is never stored through here unless it was there before.
int32_t LegacySelectionOr(const IPanelControlData* panel, WidgetID id, int32_t kept) {
    const int32_t selected = GetDropDownSelection(panel, id);
    return selected >= 0 ? selected : kept;
}

// Reads every widget whether it is visible or not, so options of the symbologies not chosen are
// carried along. The definition passed in must already hold valid values, as they serve as the
// fallback for lists without a selection.
void ReadLegacyDefinition(const IPanelControlData* panel, BarcodeDefinition& d) {
    d.symbology = LegacySelectionOr(panel, kLegacySymbology, d.symbology);
    // The list can offer items beyond PDF417 that have no symbology of their own here; they are
    // stored as a QR code.
    if (d.symbology > kSymbologyPDF417) d.symbology = kSymbologyQRCode;
    d.sizeMode = LegacySelectionOr(panel, kLegacySizeMode, d.sizeMode);
    d.symbolWidth = GetWidgetFixedValue(panel, kLegacyWidth);
    d.symbolHeight = GetWidgetFixedValue(panel, kLegacyHeight);
    // One byte of the data field is left for the terminator that LegacyReadText adds.
    LegacyReadText(panel, kLegacyData, d.data, kBarcodeDataSize - 1);
    d.qrFormat = LegacySelectionOr(panel, kLegacyQrFormat, d.qrFormat);
    d.qrErrorCorrection = LegacySelectionOr(panel, kLegacyQrCorrection, d.qrErrorCorrection);
    d.qrVersion = LegacySelectionOr(panel, kLegacyQrVersion, d.qrVersion);
    d.microQrVersion = LegacySelectionOr(panel, kLegacyMicroQrVersion, d.microQrVersion);
    LegacyReadText(panel, kLegacyQrCommands, d.qrExtraCommands, kLegacyTextLimit);
    d.dmEncoding = LegacySelectionOr(panel, kLegacyDmEncoding, d.dmEncoding);
    d.dmColumnsCode = LegacySelectionOr(panel, kLegacyDmColumns, d.dmColumnsCode);
    d.dmRowsCode = LegacySelectionOr(panel, kLegacyDmRows, d.dmRowsCode);
    LegacyReadText(panel, kLegacyDmCommands, d.dmExtraCommands, kLegacyTextLimit);
    LegacyReadText(panel, kLegacyPdfCommands, d.pdf417ExtraCommands, kLegacyTextLimit);
}

// The shown symbology's options back to zero.
void ResetLegacyOptions(const IPanelControlData* panel) {
    // Only the widgets change here, and only those of the selected symbology; the definition
    // follows on OK. Without a selection no branch applies. The format may change as well, so
    // Update refreshes the editor afterwards.
    const int32_t symbology = GetDropDownSelection(panel, kLegacySymbology);
    if (symbology == kSymbologyQRCode) {
        for (WidgetID id : {kLegacyQrFormat, kLegacyQrCorrection, kLegacyQrVersion, kLegacyMicroQrVersion})
            SelectDropDownItem(panel, id, 0);
        SetWidgetTextTranslatable(panel, kLegacyQrCommands, PMString(), false);
    } else if (symbology == kSymbologyDataMatrix) {
        for (WidgetID id : {kLegacyDmEncoding, kLegacyDmColumns, kLegacyDmRows}) SelectDropDownItem(panel, id, 0);
        SetWidgetTextTranslatable(panel, kLegacyDmCommands, PMString(), false);
    } else if (symbology == kSymbologyPDF417) {
        SetWidgetTextTranslatable(panel, kLegacyPdfCommands, PMString(), false);
    }
}

// A graphic frame gets the EPS form, placed and embedded, so that the
// temporary file can go at once.
void LegacyPlaceEps(const BarcodeDefinition& d) {
    IDFile file;
    MakeBarcodeTempFile(&file, d.symbology);
    // The size worked out for the frame goes into a copy, so the caller's definition, which is
    // later saved in the preferences, keeps the size the user entered.
    BarcodeDefinition sized = d;
    if (sized.sizeMode == 0) ComputeEpsSymbolSize(QDXMMainDialogFrame, sized);
    // The file is written before the frame is touched: if writing fails, the frame keeps its
    // present content.
    if (WriteBarcodeEps(sized, file) != 0) return;
    // The sequence joins the deletion and the placing into one step for undo. Both are carried out
    // even when no sequence could be started, and only a started one is ended.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    DeleteFrameContent(QDXMMainDialogFrame);
    PlaceBarcodeEps(QDXMMainDialogFrame, file);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    ClearBarcodeTempFiles();
}

class QDXMMainDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // A definition stored on the frame takes precedence over the last one used, and the title
    // tells which case applies. Only the definition comes from the frame; the rest of the working
    // copy comes from the preferences.
    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        LegacyWork = QuadrixPrefs();
        BarcodeDefinition stored;
        // The frame is tested first, so the definition is not read from a missing or closed
        // document. Any non-zero result of the read means creating, not editing.
        LegacyEditFlag = LegacyFrameUsable() && ReadFrameBarcodeDefinition(QDXMMainDialogFrame, &stored) == 0;
        if (LegacyEditFlag) LegacyWork.lastDefinition = stored;
        ShowLegacyDefinition(panel, LegacyWork.lastDefinition);
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (dialog) dialog->SetTitle(TranslatedString(LegacyEditFlag ? kLegacyEditTitleKey : kLegacyCreateTitleKey));
        // Comes last because it reads the selections that ShowLegacyDefinition has just made.
        RefreshLegacyEditor(panel);
    }

    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        BarcodeDefinition& d = LegacyWork.lastDefinition;
        ReadLegacyDefinition(panel, d);
        // Each condition guards the next: a definition is stored only on a usable frame, and the
        // EPS is placed only once storing has succeeded and the frame is not a text frame.
        if (LegacyFrameUsable() && StoreFrameBarcodeDefinition(QDXMMainDialogFrame, d) == 0 && !LegacyFrameIsText())
            LegacyPlaceEps(d);
        // Done whether or not a frame took the definition, so without a frame OK still remembers
        // the settings for the next opening.
        QuadrixPrefs() = LegacyWork;
        WriteQuadrixPrefs();
    }
};

// Follows the lists that decide what is visible, the width that drives the height, and the reset
// button. Other widgets are not observed, as their values are read only on OK.
class QDXMMainDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        for (WidgetID id : {kLegacySymbology, kLegacySizeMode, kLegacyQrFormat})
            AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kLegacyWidth, IID_ITEXTCONTROLDATA);
        AttachToWidget(kLegacyWidth, IID_ITEXTVALUE);
        AttachToWidget(kLegacyReset, IID_IBOOLEANCONTROLDATA);
    }
    // Mirrors AutoAttach pair by pair, so both lists have to be changed together.
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        for (WidgetID id : {kLegacySymbology, kLegacySizeMode, kLegacyQrFormat})
            DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kLegacyWidth, IID_ITEXTCONTROLDATA);
        DetachFromWidget(kLegacyWidth, IID_ITEXTVALUE);
        DetachFromWidget(kLegacyReset, IID_IBOOLEANCONTROLDATA);
    }

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!view || !panel) return;
        const WidgetID id = view->GetWidgetID();
        // The width text is copied as it stands, so typing 25 puts 25 into the height too. The
        // height is not observed, so the copy does not come back here, and no refresh is needed
        // because visibility does not depend on the size.
        if ((change == kTextChangedMessage || change == kValueChangedMessage) && id == kLegacyWidth) {
            // A custom size is square.
            if (GetDropDownSelection(panel, kLegacySizeMode) == 2)
                SetWidgetTextTranslatable(panel, kLegacyHeight, GetWidgetText(panel, kLegacyWidth), false);
            return;
        }
        // A reset goes on to the refresh below, just as a changed list does; any other message
        // ends here.
        if (change == kTrueStateMessage && id == kLegacyReset) {
            ResetLegacyOptions(panel);
        } else if (change != kPopupChangedMessage) {
            return;
        }
        RefreshLegacyEditor(panel);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMMainDialogController, 0x169B03);
REGISTER_IMPLEMENTATION(QDXMMainDialogObserver, 0x169B04);
