/*
 * Runs the modal editor for a record range text and hands the result back through one shared state
 * object. OpenRecordRangeEditor puts the text and the skip-first flag there, the controller copies
 * the text into the range field when the dialog starts, and on OK writes the field back. While the
 * dialog is open the observer lets a filter search or a file import replace the field. The opener
 * takes the text over only when `cancelled` is 0 after the dialog has closed, so the flag has to
 * be set before the dialog opens.
 */
#include "ui/merge/RecordRangeEditorDialog.h"

#include <string>

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "alerts/CaretParams.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/FilteredRecordSearch.h"
#include "records/sources/RecordRange.h"
#include "strings/PMStringConversions.h"
#include "ui/merge/MergeDialogIDs.h"
#include "ui/merge/RecordRangeImport.h"

RecordRangeEditorState& RecordRangeEditorShared() {
    // One static object serves opener, controller and observer, so two editors cannot be open at
    // once without overwriting each other's text and flags.
    static RecordRangeEditorState state;
    return state;
}

// A null `rangeText` opens the editor on an empty text; the edited text is then dropped, but the
// result is still true on OK. On every false return the caller's string is left as it was.
bool OpenRecordRangeEditor(PMString* rangeText, bool skipFirst) {
    RecordRangeEditorState& shared = RecordRangeEditorShared();
    shared.rangeText = rangeText ? *rangeText : PMString();
    shared.skipFirst = skipFirst ? 1 : 0;
    // Starts as cancelled, so a dialog that closes without reaching InitializeDialogFields is not
    // taken for an OK. InitializeDialogFields clears the flag and UserCancelled sets it again.
    shared.cancelled = 1;
    if (!OpenPluginDialogEx(kRecordRangeEditorRsrcID, IDialog::kMovableModal, 0, -1, -1, 0)) return false;
    if (shared.cancelled) return false;
    if (rangeText) *rangeText = shared.rangeText;
    return true;
}

namespace {

// Zero-based item of the condition popup. RunFilter passes the same index on to the search as its
// condition, so the order of the popup's items must match what the search expects.
constexpr int32_t kConditionContains = 2;

// Lists the link names of the current record definition in index order. Without a definition the
// popup stays empty and nothing is selected.
void FillLinks(const IPanelControlData* panel) {
    ClearDropDownList(panel, kRangeEditorLinkPopup);
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!definition) return;
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(definition, i, &link, 0);
        // The first missing record ends the list: with records 0 to 2 present and 3 missing, the
        // popup gets three items, whatever comes after.
        if (!link) break;
        AddDropDownItemPStr(panel, kRangeEditorLinkPopup, link->name, IStringListControlData::kEnd, false);
    }
    SelectDropDownItem(panel, kRangeEditorLinkPopup, 0);
}

// The filter button is off only for the "contains" condition with an empty text. Condition 0 gives
// button on, text field off; condition 2 gives text field on, and the button follows once a
// character is typed.
void ApplyRangeEditorEnabling(const IPanelControlData* panel) {
    const bool contains = GetDropDownSelection(panel, kRangeEditorConditionPopup) == kConditionContains;
    const bool textGiven = !GetWidgetText(panel, kRangeEditorFilterText).IsEmpty();
    EnableWidget(panel, kRangeEditorFilterButton, !contains || textGiven ? 1 : 0);
    EnableWidget(panel, kRangeEditorFilterText, contains ? 1 : 0);
}

void RunFilter(const IPanelControlData* panel) {
    PStr255 link{};
    GetDropDownItemPStr(panel, kRangeEditorLinkPopup, -1, link, sizeof link);
    // The name comes as a Pascal string: byte 0 holds the length and the characters follow, so
    // 3,'A','B','C' becomes "ABC". The buffer starts zeroed, which makes an unfilled one an empty
    // name.
    const std::string linkName(reinterpret_cast<const char*>(link + 1), link[0]);
    const int32_t condition = GetDropDownSelection(panel, kRangeEditorConditionPopup);
    PMString range;
    int16_t cancelled = 0;
    const int32_t count = ReindexAttachedDataIfNeeded(linkName.c_str(), static_cast<int16_t>(condition),
                                                      GetWidgetText(panel, kRangeEditorFilterText),
                                                      RecordRangeEditorShared().skipFirst, range, &cancelled,
                                                      nullptr);
    if (count > 0) {
        PMString message("0x1B9E00kCVFilteredRecordsLocatedMsgKey");
        message.Translate();
        const PMString number = UntranslatedPlatform(std::to_string(count));
        ReplaceCaretParamsPM(message, &number);
        CAlert::InformationAlert(message);
    } else {
        PMString message("0x1B9E00kCVNoFilteredRecordsLocatedMsgKey");
        message.Translate();
        CAlert::WarningAlert(message);
    }
    // Runs after either alert, so what the search left in `range`, which starts empty, replaces
    // the text typed before.
    SetWidgetTextTranslatable(panel, kRangeEditorRangeText, range, false);
}

// A cancelled or refused import leaves the field as it was; a text that does arrive has already
// been parsed once.
void RunImport(const IPanelControlData* panel) {
    PMString range;
    if (ImportRecordRangeFromFile(&range)) SetWidgetTextTranslatable(panel, kRangeEditorRangeText, range, false);
}

}  // namespace

void VNCVEditRecordRangeDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordRangeEditorShared().cancelled = 0;
    FillLinks(panel);
    SelectDropDownItem(panel, kRangeEditorConditionPopup, 0);
    SetWidgetTextTranslatable(panel, kRangeEditorRangeText, RecordRangeEditorShared().rangeText, false);
    // Comes last because it reads the condition popup, which has to be set by then.
    ApplyRangeEditorEnabling(panel);
}

// Names the range field when its text does not parse. The parsed bounds are dropped, and no alert
// is raised here because the parser shows its own.
WidgetID VNCVEditRecordRangeDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    int32_t first = 0, last = 0;
    if (ParseRecordRangeText(GetWidgetText(panel, kRangeEditorRangeText), &first, &last, nullptr, nullptr) !=
        kRangeParsed)
        return kRangeEditorRangeText;
    return kInvalidWidgetID;
}

void VNCVEditRecordRangeDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordRangeEditorShared().rangeText = GetWidgetText(panel, kRangeEditorRangeText);
}

void VNCVEditRecordRangeDialogController::UserCancelled() { RecordRangeEditorShared().cancelled = 1; }

void VNCVEditRecordRangeDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kRangeEditorLinkPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kRangeEditorConditionPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kRangeEditorFilterButton, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kRangeEditorImportButton, IID_IBOOLEANCONTROLDATA);
    // Watching the text field is what lets the filter button follow the typing. Each widget and
    // interface pair attached here must be detached in AutoDetach with the same interface.
    AttachToWidget(kRangeEditorFilterText, IID_ITEXTCONTROLDATA);
}

void VNCVEditRecordRangeDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kRangeEditorLinkPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kRangeEditorConditionPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kRangeEditorFilterButton, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kRangeEditorImportButton, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kRangeEditorFilterText, IID_ITEXTCONTROLDATA);
}

void VNCVEditRecordRangeDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (id == kRangeEditorConditionPopup && change == kPopupChangedMessage) {
        // RunFilter passes the filter text whatever the condition, so leaving "contains" empties
        // the field to keep an old text out of the next search.
        if (GetDropDownSelection(panel, kRangeEditorConditionPopup) != kConditionContains)
            SetWidgetTextTranslatable(panel, kRangeEditorFilterText, PMString(), false);
    } else if (id == kRangeEditorFilterButton && pressed) {
        RunFilter(panel);
    } else if (id == kRangeEditorImportButton && pressed) {
        RunImport(panel);
    }
    ApplyRangeEditorEnabling(panel);
}
