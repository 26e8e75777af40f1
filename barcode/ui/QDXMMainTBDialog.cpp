/*
 * Runs the modal dialog that creates or edits the bar code of one text frame.
 * RunBarcodeDefinitionDialog puts the frame into QDXMDialogFrame, where the controller and the
 * helpers find it. The controller fills the widgets from Work, and after each handled change the
 * observer calls Refresh, which reads them back into Work.lastDefinition and updates what is
 * shown. On confirmation ValidateDialogFields builds the symbol, and ApplyDialogFields then copies
 * Work into the preferences. Validation has to run first, because it sets the ApplyNothing flag
 * that ApplyDialogFields obeys.
 */
#include "ui/QDXMMainTBDialog.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "CAlert.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "strings/PMStringConversions.h"
#include "HostLog.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "ResourceLocator.h"
#include "ScopedAlertsShown.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "eps/BarcodeEpsFile.h"
#include "settings/QDXMPrefs.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/BarcodeFont.h"
#include "service/TemplateEditor.h"
#include "text/BuildTextBarcode.h"

UIDRef QDXMDialogFrame;

namespace {

constexpr RsrcID kMainTBDialogRsrcID{257};
constexpr char kEditTitleKey[] = "0x169b00kQDXMMainDialogEditTitleKey";
constexpr char kCreateTitleKey[] = "0x169b00kQDXMMainDialogCreateTitleKey";
constexpr char kEmptyDataKey[] = "0x169b00kQDXMErrorEmptyDataField";
constexpr char kDataTooLongKey[] = "0x169b00kQDXMErrorDataFieldTooLong";
constexpr char kMissingFontKey[] = "0x169b00kQDXMErrorMissingFont";
constexpr char kPrefsNotWrittenKey[] = "0x169b00kQDXMPrefsNotWrittenKey";

constexpr WidgetID kMainPanel{0x169B75}, kSymbology{0x169B77}, kSizeMode{0x169B8C}, kSizeLabel{0x169B8D},
    kSizeField{0x169B8E}, kAlignment{0x169B93}, kLineBreaks{0x169BA4}, kData{0x169B79}, kTemplates{0x169BA0},
    kTemplateEditor{0x169BA2}, kReset{0x169B9E}, kSummary{0x169B89}, kDmSecond{0x169B83};
constexpr WidgetID kPdfRows{0x169B9B}, kPdfColumns{0x169B9D};

// The option drop-downs: each one's index is its field's value.
struct OptionField {
    WidgetID id;
    // Byte offset of an int32_t member of BarcodeDefinition; FieldOf reads and writes it as that
    // type.
    std::size_t offset;
};
// ResetOptions compares these offsets to find the symbology an option belongs to. The order of the
// members in BarcodeDefinition therefore matters, while the order of the rows here does not.
constexpr OptionField kOptionFields[] = {
    {WidgetID{0x169B7B}, offsetof(BarcodeDefinition, qrEncoding)},
    {WidgetID{0x169B7D}, offsetof(BarcodeDefinition, qrErrorCorrection)},
    {WidgetID{0x169B7F}, offsetof(BarcodeDefinition, qrVersion)},
    {WidgetID{0x169B82}, offsetof(BarcodeDefinition, dmEncoding)},
    {WidgetID{0x169B84}, offsetof(BarcodeDefinition, dmFormat)},
    {WidgetID{0x169B95}, offsetof(BarcodeDefinition, pdf417Encoding)},
    {WidgetID{0x169B97}, offsetof(BarcodeDefinition, pdf417ErrorCorrection)},
    {WidgetID{0x169B99}, offsetof(BarcodeDefinition, pdf417Format)},
    {kPdfRows, offsetof(BarcodeDefinition, pdf417Rows)},
    {kPdfColumns, offsetof(BarcodeDefinition, pdf417Columns)},
};
// The main fields the same way.
constexpr OptionField kMainFields[] = {
    {kSymbology, offsetof(BarcodeDefinition, symbology)},
    {kSizeMode, offsetof(BarcodeDefinition, sizeMode)},
    {kAlignment, offsetof(BarcodeDefinition, alignment)},
    {kLineBreaks, offsetof(BarcodeDefinition, lineBreakMode)},
};

// The widgets shown for each symbology, first to last ID.
struct WidgetRange {
    // Both ends belong to the range, so equal values cover a single widget.
    uint32_t first, last;
};
// The row number is the symbology value that Refresh compares with. Each row must hold two ranges,
// so a symbology with one block of widgets repeats it, and the second pass merely sets the same
// state again.
constexpr WidgetRange kGroups[3][2] = {
    {{0x169B91, 0x169B91}, {0x169B7B, 0x169B7F}},
    {{0x169B81, 0x169B84}, {0x169B81, 0x169B84}},
    {{0x169B94, 0x169B9D}, {0x169B94, 0x169B9D}},
};

// Item n of the template list takes entry n - 1, so item 1 takes the first key and item 9 the
// last. Item 0 stands for no template. A new key also needs the upper bound in the observer's
// Update raised.
const char* const kTemplateKeys[] = {
    "0x169b00kQDXMMainTBDialogTemplateMeCardBasicKey",   "0x169b00kQDXMMainTBDialogTemplateMeCardDetailedKey",
    "0x169b00kQDXMMainTBDialogTemplateVCardBasicKey",    "0x169b00kQDXMMainTBDialogTemplateVCardDetailedKey",
    "0x169b00kQDXMMainTBDialogTemplateEmailKey",         "0x169b00kQDXMMainTBDialogTemplateURLKey",
    "0x169b00kQDXMMainTBDialogTemplateTextMessageKey",   "0x169b00kQDXMMainTBDialogTemplatePostNet2LinksKey",
    "0x169b00kQDXMMainTBDialogTemplatePostNetThreeLinksStringKey",
};

// The dialog's copy of the preferences block, from opening to closing.
QDXMPrefsRec Work;
// Set when validation accepts the dialog without building anything; ApplyDialogFields then leaves
// the preferences alone.
bool ApplyNothing = false;

// Lets the tables drive the widgets in loops instead of naming each member. The offset must come
// from offsetof on an int32_t member, since nothing is checked here.
int32_t& FieldOf(BarcodeDefinition& d, std::size_t offset) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(&d) + offset);
}

// strnlen stops at the end of the array, so data without a terminating zero is not read past its
// end.
PMString DataText(const BarcodeDefinition& d) {
    return PMString::FromUTF8(std::string(d.data, strnlen(d.data, sizeof d.data)), nullptr, PMString::kNoTranslate);
}

// The size a size mode shows, 16.16.
int32_t SizeForMode(int32_t mode, const BarcodeDefinition& d) {
    // 8 << 16 is 524288, which is 8 points in 16.16.
    if (mode == 1) return 8 << 16;
    if (mode == 6) return d.customSize;
    // Mode 2 shows the point size taken from the frame itself, or 0 if that cannot be determined.
    if (mode == 2) {
        PMReal size = 0;
        return GetFramePointSize(QDXMDialogFrame, &size) == 0 ? PointsToFixed(size) : 0;
    }
    return 0;
}

// The summary is collected as UTF-8 and turned into a PMString once, at the end of SummaryOf.
void Append(std::string& text, const char* key) { text += TranslatedString(key).GetUTF8String(); }

// The running summary of the shown symbology's options.
PMString SummaryOf(const BarcodeDefinition& d) {
    std::string s;
    // Adds the text at the given index, so a qrEncoding of 2 adds the third key of its list. An
    // index outside the list adds nothing.
    const auto pick = [&](int32_t value, std::initializer_list<const char*> keys) {
        if (value >= 0 && value < static_cast<int32_t>(keys.size())) Append(s, keys.begin()[value]);
    };
    // Puts a positive number between its two texts: a qrVersion of 5 gives part 1, "5", part 2.
    // Zero or less gives the automatic text instead. A null first text is skipped, as for the
    // PDF417 rows and columns, where the number comes first.
    const auto numbered = [&](int32_t n, const char* before, const char* after, const char* automatic) {
        if (n > 0) {
            if (before) Append(s, before);
            s += std::to_string(n);
            Append(s, after);
        } else {
            Append(s, automatic);
        }
    };
    switch (d.symbology) {
        case kSymbologyQRCode:
            Append(s, "0x169b00kQDXMainTBInfoQRCodeMainKey");
            pick(d.qrEncoding, {"0x169b00kQDXMainTBInfoQRCodeEncodingAutoKey", "0x169b00kQDXMainTBInfoQRCodeEncodingByteKey",
                                "0x169b00kQDXMainTBInfoQRCodeEncodingAlphaKey",
                                "0x169b00kQDXMainTBInfoQRCodeEncodingNumericKey"});
            pick(d.qrErrorCorrection,
                 {"0x169b00kQDXMainTBInfoQRCodeCorrectionAutoKey", "0x169b00kQDXMainTBInfoQRCodeCorrectionLevelLKey",
                  "0x169b00kQDXMainTBInfoQRCodeCorrectionLevel_M_Key", "0x169b00kQDXMainTBInfoQRCodeCorrectionLevelQKey",
                  "0x169b00kQDXMainTBInfoQRCodeCorrectionLevelHKey"});
            numbered(d.qrVersion, "0x169b00kQDXMainTBInfoQRCodeVersionPart1Key", "0x169b00kQDXMainTBInfoQRCodeVersionPart2Key",
                     "0x169b00kQDXMainTBInfoQRCodeVersionAutoKey");
            break;
        case kSymbologyDataMatrix:
            Append(s, "0x169b00kQDXMainTBInfoDataMatrixMainKey");
            pick(d.dmEncoding,
                 {"0x169b00kQDXMainTBInfoDataMatrixEncodingAutoKey", "0x169b00kQDXMainTBInfoDataMatrixEncodingASCIIKey",
                  "0x169b00kQDXMainTBInfoDataMatrixEncodingC40Key", "0x169b00kQDXMainTBInfoDataMatrixEncodingTextKey",
                  "0x169b00kQDXMainTBInfoDataMatrixEncodingBase256Key",
                  "0x169b00kQDXMainTBInfoDataMatrixEncodingHexadecimalKey"});
            numbered(d.dmFormat, "0x169b00kQDXMainTBInfoDataMatrixFormatNumberPart1Key",
                     "0x169b00kQDXMainTBInfoDataMatrixFormatNumberPart2Key", "0x169b00kQDXMainTBInfoDataMatrixFormatAutoKey");
            break;
        case kSymbologyPDF417:
            Append(s, "0x169b00kQDXMainTBInfoPDF417MainKey");
            pick(d.pdf417Encoding, {"0x169b00kQDXMainTBInfoPDF417EncodingAutoKey", "0x169b00kQDXMainTBInfoPDF417EncodingBinaryKey",
                                    "0x169b00kQDXMainTBInfoPDF417EncodingTextKey"});
            numbered(d.pdf417ErrorCorrection, "0x169b00kQDXMainTBInfoPDF417CorrectionPart1Key",
                     "0x169b00kQDXMainTBInfoPDF417CorrectionPart2Key", "0x169b00kQDXMainTBInfoPDF417CorrectionAutoKey");
            pick(d.pdf417Format, {"0x169b00kQDXMainTBInfoPDF417FormatFullKey", "0x169b00kQDXMainTBInfoPDF417FormatTruncatedKey"});
            numbered(d.pdf417Rows, nullptr, "0x169b00kQDXMainTBInfoPDF417RowsKey", "0x169b00kQDXMainTBInfoPDF417RowsAutoKey");
            numbered(d.pdf417Columns, nullptr, "0x169b00kQDXMainTBInfoPDF417ColumnsKey",
                     "0x169b00kQDXMainTBInfoPDF417ColumnsAutoKey");
            break;
        // An unknown symbology leaves the summary empty.
        default:
            break;
    }
    // The pieces are already translated, so the result must not be looked up as a key again.
    return PMString::FromUTF8(s, nullptr, PMString::kNoTranslate);
}

// Every widget into the working definition (the custom size only in size
// mode 6; the data as UTF-8).
void ReadWidgets(const IPanelControlData* panel, BarcodeDefinition& d) {
    // The main fields are read first, because the test of d.sizeMode below needs the mode now
    // shown.
    for (const OptionField& f : kMainFields) FieldOf(d, f.offset) = GetDropDownSelection(panel, f.id);
    for (const OptionField& f : kOptionFields) FieldOf(d, f.offset) = GetDropDownSelection(panel, f.id);
    // In the other modes the field shows a size from SizeForMode. Reading it then would replace
    // the user's custom size with, for example, the 8 points of mode 1.
    if (d.sizeMode == 6) d.customSize = GetWidgetFixedValue(panel, kSizeField);
    const std::string data = GetWidgetText(panel, kData).GetUTF8String();
    // The limit leaves one byte for the terminating zero, which the memset supplies. Longer text
    // is cut here without a message; ValidateDialogFields measures the full text before it calls
    // this method.
    const std::size_t n = Utf8PrefixLength(data, kBarcodeDataSize - 1);
    std::memset(d.data, 0, sizeof d.data);
    std::memcpy(d.data, data.data(), n);
}

// Reads the widgets first, so that visibility, enabling and summary all follow from the same
// current definition. Call it after changing widgets in code, or Work.lastDefinition keeps the old
// values.
void Refresh(const IPanelControlData* panel) {
    BarcodeDefinition& d = Work.lastDefinition;
    ReadWidgets(panel, d);
    // Goes through all three groups, hiding the widgets of the other symbologies as well as
    // showing those of the chosen one. A symbology outside 0 to 2 hides every group.
    for (int32_t s = 0; s < 3; ++s)
        for (const WidgetRange& range : kGroups[s])
            for (uint32_t id = range.first; id <= range.last; ++id) ShowWidget(panel, WidgetID{id}, s == d.symbology);
    EnableWidget(panel, kSizeLabel, d.sizeMode == 6);
    EnableWidget(panel, kSizeField, d.sizeMode == 6);
    SetWidgetTextTranslatable(panel, kSummary, SummaryOf(d), false);
}

void ShowDefinition(const IPanelControlData* panel, const BarcodeDefinition& d) {
    // FieldOf takes a non-const definition, hence the cast; the value is only read here.
    for (const OptionField& f : kMainFields)
        SelectDropDownItem(panel, f.id, FieldOf(const_cast<BarcodeDefinition&>(d), f.offset));
    for (const OptionField& f : kOptionFields)
        SelectDropDownItem(panel, f.id, FieldOf(const_cast<BarcodeDefinition&>(d), f.offset));
    // The template list is no part of a definition and starts at its neutral item.
    SelectDropDownItem(panel, kTemplates, 0);
    SetWidgetFixedValue(panel, kSizeField, SizeForMode(d.sizeMode, d));
    SetWidgetTextTranslatable(panel, kData, DataText(d), false);
}

// Tells whether the frame can still be worked on. The order of the tests matters: the database is
// matched with the front document's and found live before IsValidUID is called on it.
bool FrameInFrontDocument(IDocument* document) {
    IDataBase* db = QDXMDialogFrame.GetDataBase();
    return document && db && document->GetDocumentDataBase() == db && IsLiveDataBase(db) &&
           db->IsValidUID(QDXMDialogFrame.GetUID());
}

void PutInsertionPointAtStoryStart(const UIDRef& frame) {
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<ISelectionUtils> selection(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    if (!text || !selection) return;
    const UIDRef story = text->GetStoryOfFrame(frame);
    // An empty range from 0 to 0 selects no text and so places the insertion point before the
    // first character.
    if (story.GetDataBase()) selection->SelectTextRange(story, 0, 0);
}

}  // namespace


bool RunBarcodeDefinitionDialog(const UIDRef& frame) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    // False stands for a dialog that could not be opened as well as for a cancelled one.
    if (!mgr) return false;
    // Must be set before the dialog opens, since InitializeDialogFields reads the frame's
    // definition through it.
    QDXMDialogFrame = frame;
    PutInsertionPointAtStoryStart(frame);
    const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{kQDXMPrefix}, kViewRsrcType, kMainTBDialogRsrcID, 1);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(view, IDialog::kMovableModal));
    if (!dialog) return false;
    const QDXMPrefsRec& prefs = QuadrixPrefs();
    // Only -1 in both values means that no position is stored; a pair such as (-1, 40) is still
    // used.
    if (prefs.windowLeft != -1 || prefs.windowTop != -1) {
        dialog->CenterOnScreen();
        dialog->Move(prefs.windowLeft, prefs.windowTop);
        dialog->SetUseOwnPlacement(false);
    }
    dialog->Open();
    PutInsertionPointAtStoryStart(frame);
    return !dialog->WasCancelled();
}

void QDXMMainTBDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // A fresh copy at each opening drops whatever a cancelled run left in Work.
    Work = QuadrixPrefs();
    BarcodeDefinition stored;
    // A result of 0 means that the frame already has a definition. It then replaces the last used
    // one as the starting point, and the flag also selects the title and the name passed to the
    // build.
    QDXMDialogEditFlag = ReadFrameBarcodeDefinition(QDXMDialogFrame, &stored) == 0;
    if (QDXMDialogEditFlag) Work.lastDefinition = stored;
    ShowDefinition(panel, Work.lastDefinition);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (dialog) dialog->SetTitle(TranslatedString(QDXMDialogEditFlag ? kEditTitleKey : kCreateTitleKey));
    PMRect frame;
    GetWidgetFrame(panel, kMainPanel, &frame);
    // The stored edges are 16.16, so 26214400 / 65536.0 gives 400 points. Zero or less in either
    // one keeps the panel's own size; its left and top edges are kept in both cases.
    if (Work.panelRight > 0 && Work.panelBottom > 0) {
        SetWidgetFrame(panel, kMainPanel,
                       PMRect(frame.Left(), frame.Top(), Work.panelRight / 65536.0, Work.panelBottom / 65536.0));
    }
    // Comes last, because it derives the visible groups and the summary from the widgets filled
    // above.
    Refresh(panel);
}

// Does the actual work of OK as well as the checks. kInvalidWidgetID accepts the dialog; returning
// kData keeps it open for correction.
WidgetID QDXMMainTBDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The flag outlives the dialog, so a value from an earlier confirmation has to be cleared.
    ApplyNothing = false;
    InterfacePtr<IDocument> document(GetFrontDocument());
    // If the frame is gone or its document is no longer in front, there is nothing to build into.
    // The dialog is accepted all the same, and ApplyNothing keeps the preferences unchanged.
    if (!FrameInFrontDocument(document.get())) {
        ApplyNothing = true;
        return kInvalidWidgetID;
    }
    ScopedAlertsShown shown;
    const std::string data = GetWidgetText(panel, kData).GetUTF8String();
    if (data.empty()) {
        CAlert::ErrorAlert(TranslatedString(kEmptyDataKey));
        return kData;
    }
    // The limit counts UTF-8 bytes, not characters: an "é" uses two. Text of exactly
    // kBarcodeDataSize - 1 bytes is accepted.
    if (data.size() > kBarcodeDataSize - 1) {
        CAlert::ErrorAlert(TranslatedString(kDataTooLongKey));
        return kData;
    }
    // Fields without an observer, such as the data and the alignment, may have changed since the
    // last Refresh, so everything is read again before the build.
    ReadWidgets(panel, Work.lastDefinition);
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!text || !text->GetStoryOfFrame(QDXMDialogFrame).GetDataBase()) return kData;
    // Stays -1 unless the check supplies a font; this value, not the call's result, decides below.
    int32_t font = -1;
    CheckBarcodeFont(document.get(), &font, nullptr);
    if (font == -1) {
        CAlert::ErrorAlert(TranslatedString(kMissingFontKey));
        return kData;
    }
    const BarcodeDefinition copy = Work.lastDefinition;
    const PMString name = TranslatedString(QDXMDialogEditFlag ? kEditTitleKey : kCreateTitleKey);
    const int32_t built = BuildTextBarcodeInFrame(PMString::FromUTF8(data, nullptr, PMString::kNoTranslate), &copy,
                                                  QDXMDialogFrame, TextBarcodeFlags{}, nullptr, &name);
    return built == 0 ? kInvalidWidgetID : kData;
}

void QDXMMainTBDialogController::SaveDialogPosition() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // Writes into Work only, so ApplyDialogFields has to call this before it copies Work into the
    // preferences.
    if (dialog) dialog->GetPosition(&Work.windowLeft, &Work.windowTop);
}

void QDXMMainTBDialogController::ApplyDialogFields(WidgetID) {
    if (ApplyNothing) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PMRect frame;
    GetWidgetFrame(panel, kMainPanel, &frame);
    // Stored as 16.16, the form that InitializeDialogFields divides by 65536.
    Work.panelRight = PointsToFixed(frame.Right());
    Work.panelBottom = PointsToFixed(frame.Bottom());
    SaveDialogPosition();
    // Replaces the whole block in memory, including the definition just built. This comes before
    // the write and stays in force if the write fails.
    QuadrixPrefs() = Work;
    if (WriteQuadrixPrefs() != 0) CAlert::ErrorAlert(TranslatedString(kPrefsNotWrittenKey));
}

namespace {

// The alignment and line break lists are left out: they affect neither the summary nor the visible
// widgets, and ReadWidgets picks them up at the next refresh or at validation.
constexpr WidgetID kObservedDropDowns[] = {kSymbology,         kSizeMode,          WidgetID{0x169B7B}, WidgetID{0x169B7D},
                                           WidgetID{0x169B7F}, WidgetID{0x169B82}, kDmSecond,          WidgetID{0x169B84},
                                           WidgetID{0x169B95}, WidgetID{0x169B97}, WidgetID{0x169B99}, kPdfRows,
                                           kPdfColumns,        kTemplates};
constexpr WidgetID kObservedButtons[] = {kReset, kTemplateEditor};

// Resets the layout fields and the options of the shown symbology. The symbology, the data and the
// hidden options of the other symbologies keep their values.
void ResetOptions(const IPanelControlData* panel) {
    BarcodeDefinition& d = Work.lastDefinition;
    ReadWidgets(panel, d);
    BarcodeDefinition defaults;
    SetDefaultBarcodeDefinition(defaults);
    SelectDropDownItem(panel, kSizeMode, defaults.sizeMode);
    SelectDropDownItem(panel, kAlignment, defaults.alignment);
    SelectDropDownItem(panel, kLineBreaks, defaults.lineBreakMode);
    SetWidgetFixedValue(panel, kSizeField, 0);
    for (const OptionField& f : kOptionFields) {
        // Tells the groups apart by member order: the QR Code options must come before dmEncoding,
        // and the PDF417 options after dmFormat. A new option member has to be placed inside its
        // group, or it is reset with the wrong symbology.
        const bool shown = (d.symbology == kSymbologyQRCode && f.offset <= offsetof(BarcodeDefinition, qrVersion)) ||
                           (d.symbology == kSymbologyDataMatrix && f.offset >= offsetof(BarcodeDefinition, dmEncoding) &&
                            f.offset <= offsetof(BarcodeDefinition, dmFormat)) ||
                           (d.symbology == kSymbologyPDF417 && f.offset >= offsetof(BarcodeDefinition, pdf417Encoding));
        if (shown) SelectDropDownItem(panel, f.id, 0);
    }
}

}  // namespace

void QDXMMainTBDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kObservedDropDowns) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kObservedButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

// Walks the same two lists as AutoAttach, so a widget added to a list is attached and detached
// alike.
void QDXMMainTBDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kObservedDropDowns) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kObservedButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

// Each handled change first adjusts the widgets that depend on it and then falls through to
// Refresh. Other messages return early and change nothing here.
void QDXMMainTBDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kTrueStateMessage && id == kReset) {
        ResetOptions(panel);
    } else if (change == kTrueStateMessage && id == kTemplateEditor) {
        const PMString data = GetWidgetText(panel, kData);
        RunTemplateEditor(&data);
    } else if (change == kPopupChangedMessage) {
        const int32_t selected = GetDropDownSelection(panel, id);
        if (id == kSizeMode) {
            // Runs before Refresh, which in mode 6 reads this field back into customSize. With
            // customSize at 786432, choosing mode 1 shows 8 points and going back to mode 6 shows
            // 12 again.
            SetWidgetFixedValue(panel, kSizeField, SizeForMode(selected, Work.lastDefinition));
        } else if (id == kPdfRows && selected > 0) {
            SelectDropDownItem(panel, kPdfColumns, 0);
        } else if (id == kPdfColumns && selected > 0) {
            SelectDropDownItem(panel, kPdfRows, 0);
        } else if (id == kTemplates && selected >= 1 && selected <= 9) {
            // The template replaces the whole data text. The list then returns to item 0, which
            // this branch ignores.
            SetWidgetTextTranslatable(panel, kData, TranslatedString(kTemplateKeys[selected - 1]), false);
            SelectDropDownItem(panel, kTemplates, 0);
        }
    } else {
        return;
    }
    Refresh(panel);
}

REGISTER_IMPLEMENTATION(QDXMMainTBDialogController, 0x169B1B);
REGISTER_IMPLEMENTATION(QDXMMainTBDialogObserver, 0x169B1C);
