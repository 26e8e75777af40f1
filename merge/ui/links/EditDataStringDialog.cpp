/*
 * Edits one shared string in a modal dialog. The controller loads the string into a text box,
 * checks it and stores it back, while the observer changes the box when the user picks a field, a
 * template or a file. The popups and the button work on the box alone, so the shared string keeps
 * its old value until ApplyDialogFields runs. Placeholders are masked twice: on a scratch copy for
 * the check, and again on the text that is stored.
 */
#include "ui/links/EditDataStringDialog.h"

#include <algorithm>
#include <string>

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "SDKFileOpenChooser.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/RecordReferenceDialog.h"
#include "ui/links/DataPlaceholderCheck.h"
#include "ui/links/LinkDialogIDs.h"

int16_t EditDataStringCancelled = 0;

// One instance lives for the whole process and keeps its value between openings, so an opener that
// does not set it gets the text of the previous use.
PMString& EditDataStringText() {
    static PMString text;
    return text;
}
PMString& EditDataStringTitle() {
    static PMString title;
    return title;
}

namespace {

// Indexed by popup entry minus one, since entry 0 is no template: entry 5 shows kTemplates[4], the
// e-mail one. The order here must therefore follow the order of the popup's entries.
constexpr const char* kTemplates[] = {
    "0x1B9E00kVNCVEditDataStringDialogTemplateMeCardBasicKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateMeCardDetailedKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateVCardBasicKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateVCardDetailedKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateEmailKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateURLKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplateTextMessageKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplatePostNet2LinksKey",
    "0x1B9E00kVNCVEditDataStringDialogTemplatePostNetThreeLinksStringKey",
};

// Marked as not translatable, so that user text which happens to equal a string key is not
// replaced by that key's translation.
PMString Plain(const std::u16string& text) { return PMString(text, PMString::kNoTranslate); }

// The key is looked up first and the result then marked as finished text, so that it is not taken
// for a key again when shown.
PMString TranslatedPlain(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(false);
    return text;
}

void ShowText(IPanelControlData* panel, const PMString& text) {
    SetWidgetTextTranslatable(panel, kEditDataStringText, text, false);
}

void FillFieldPopup(IPanelControlData* panel) {
    ClearDropDownList(panel, kEditDataStringFieldPopup);
    // Entry 0 is a caption rather than a field. The records follow from entry 1, which is why the
    // observer acts only on entries above 0.
    AddDropDownItemKey(panel, kEditDataStringFieldPopup, "0x1B9E00kVNCVEditDataStringInsertVariableLink", 0, true);
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    for (int32_t i = 0; definition && i < kMaxFieldEntries; ++i) {
        ExtractionRecord* record = nullptr;
        GetExtractionRecordAt(definition, i, &record, 0);
        // The first index without a record ends the list; kMaxFieldEntries bounds it otherwise.
        if (!record) break;
        AddDropDownItemPStr(panel, kEditDataStringFieldPopup, record->name, IStringListControlData::kEnd, false);
    }
    SelectDropDownItem(panel, kEditDataStringFieldPopup, 0);
}

// The chosen field's reference, after the user said which record it is
// for; the selected characters go first. A cancelled question changes
// nothing.
void InsertFieldReference(IPanelControlData* panel, int32_t entry) {
    PMString name;
    GetDropDownItemText(name, panel, kEditDataStringFieldPopup, &entry);
    // Text and selection are both taken before the second dialog opens, and the result is built
    // from these copies.
    std::u16string text = GetWidgetText(panel, kEditDataStringText).UTF16();
    int32_t start = 0, end = 0;
    GetWidgetRange(panel, kEditDataStringText, &start, &end);
    // Both globals carry the answer of the dialog opened next. They are preset because an earlier
    // use may have left other values; a choice of 1 gives a reference without a suffix.
    RecordReferenceAnswer = 0;
    RecordReferenceChoice = 1;
    const bool asked = OpenPluginDialogEx(kRecordReferenceDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (asked && RecordReferenceAnswer == 0) {
        const size_t size = text.size();
        // The range may arrive in either order or reach past the text, so it is sorted and clamped
        // before the erase. With 5 characters and a range of 9 to 3, from is 3 and to is 5.
        const size_t from = static_cast<size_t>(std::clamp<int32_t>(std::min(start, end), 0, static_cast<int32_t>(size)));
        const size_t to = static_cast<size_t>(std::clamp<int32_t>(std::max(start, end), 0, static_cast<int32_t>(size)));
        text.erase(from, to - from);
        const char16_t* suffix = RecordReferenceChoice == 0 ? u"--" : RecordReferenceChoice == 2 ? u"++" : u"";
        // The reference goes at the end of the text, wherever the selection was. In "ab XY" with
        // "XY" selected, the field Net and choice 2 give "ab <$Net++>".
        text += u"<$" + name.UTF16() + suffix + u">";
        ShowText(panel, Plain(text));
    }
    // Back to the caption after a cancelled question too, so that picking the same field again
    // counts as a change.
    SelectDropDownItem(panel, kEditDataStringFieldPopup, 0);
}

void ChooseTemplate(IPanelControlData* panel, int32_t entry) {
    const int32_t count = static_cast<int32_t>(sizeof kTemplates / sizeof kTemplates[0]);
    // A template replaces the whole text instead of being added to it. An entry beyond the table
    // empties the box.
    ShowText(panel, entry >= 1 && entry <= count ? TranslatedPlain(kTemplates[entry - 1]) : PMString());
    SelectDropDownItem(panel, kEditDataStringTemplatePopup, 0);
}

void InsertFileName(IPanelControlData* panel) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("0x1B9E00kVNCVEditDataStringDialogInsertFilenameDialogTitleKey"));
    chooser.ShowDialog();
    // Leaving the chooser without a file keeps the text as it is.
    if (!chooser.IsChosen()) return;
    PMString text = GetWidgetText(panel, kEditDataStringText);
    // Added at the end of the text, without regard to the selection, and as plain text so that a
    // file name is not looked up as a key.
    text.Append(PMString::FromUTF8(chooser.GetIDFile().GetName(), nullptr, PMString::kNoTranslate));
    ShowText(panel, text);
}

}  // namespace

void VNCVEditDataStringDialogController::SetDialogTitle(const PMString& title) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    if (title.IsEmpty()) {
        dialog->SetTitle(TranslatedPlain("0x1B9E00kVNCVEditDataStringDialogTitleKey"));
    } else {
        // The flag is changed on a copy because the caller's title is const, and may be the shared
        // title itself.
        PMString shown = title;
        shown.SetTranslatable(false);
        dialog->SetTitle(shown);
    }
}

void VNCVEditDataStringDialogController::InitializeDialogFields() {
    // Reset at each opening, so that a Cancel from an earlier use does not linger.
    EditDataStringCancelled = 0;
    SetDialogTitle(EditDataStringTitle());
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    FillFieldPopup(panel);
    SelectDropDownItem(panel, kEditDataStringTemplatePopup, 0);
    ShowText(panel, Plain(EditDataStringText().UTF16()));
}

// Returning kInvalidWidgetID lets OK go on; returning a widget keeps the dialog open at that
// widget. The masked text is a local copy used for the check alone, so a refused OK leaves the box
// as typed.
WidgetID VNCVEditDataStringDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PMString text = GetWidgetText(panel, kEditDataStringText);
    MaskDataPlaceholders(text);
    int32_t placeholders = 0;
    // A question is asked only when the check reports a problem and the text has placeholders at
    // all; plain text passes silently.
    if (CheckDataPlaceholders(text, &placeholders) == 0 || placeholders == 0) return kInvalidWidgetID;
    const int16_t answer = CAlert::ModalAlert(PMString("0x1B9E00kVNCVEditDataStringDialogBadVariableLinkWarningKey"),
                                              PMString("0x1B9B00kVNCVOKButtonTitleKey"),
                                              PMString("0x1B9B00kVNCVCancelButtonTitleKey"));
    // Answer 1 is the first button, OK: the user accepts the text despite the warning.
    return answer == 1 ? kInvalidWidgetID : kEditDataStringText;
}

void VNCVEditDataStringDialogController::ApplyDialogFields(WidgetID /*button*/) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PMString text = GetWidgetText(panel, kEditDataStringText);
    // Masked again because the box still holds the unmasked text; what the check worked on was
    // thrown away.
    MaskDataPlaceholders(text);
    EditDataStringText() = text;
    EditDataStringCancelled = 0;
}

void VNCVEditDataStringDialogController::UserCancelled() { EditDataStringCancelled = 1; }

void VNCVEditDataStringDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kEditDataStringFieldPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kEditDataStringTemplatePopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kEditDataStringFileButton, IID_IBOOLEANCONTROLDATA);
}

// Must mirror AutoAttach widget for widget and protocol for protocol.
void VNCVEditDataStringDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kEditDataStringFieldPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kEditDataStringTemplatePopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kEditDataStringFileButton, IID_IBOOLEANCONTROLDATA);
}

// Popup changes and the button's click arrive here and are told apart by message and widget. The
// handlers set their popup back to entry 0; should that notify again, the tests for entry > 0 end
// the round.
void VNCVEditDataStringDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                              IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kPopupChangedMessage && id == kEditDataStringFieldPopup) {
        const int32_t entry = GetDropDownSelection(panel, id);
        if (entry > 0) InsertFieldReference(panel, entry);
    } else if (change == kPopupChangedMessage && id == kEditDataStringTemplatePopup) {
        const int32_t entry = GetDropDownSelection(panel, id);
        if (entry > 0) ChooseTemplate(panel, entry);
    } else if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()} &&
               id == kEditDataStringFileButton) {
        InsertFileName(panel);
    }
}
