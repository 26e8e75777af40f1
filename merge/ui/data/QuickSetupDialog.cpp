/*
 * Runs the modal quick setup, in which a data sample is split into fields and the result applied
 * to the current definition. RunQuickSetupDialog puts the settings and the sample into shared
 * state and opens the dialog, whose initialization analyses the sample into rows. The Apply button
 * rescans the sample with the chosen delimiters, while renaming and numbering change the rows
 * alone. On OK, ValidateDialogFields must copy the widgets and rows into the settings before
 * ApplyDialogFields hands them to the definition. In remap mode, fields that already have links
 * get no new one.
 */
#include "ui/data/QuickSetupDialog.h"

#include <algorithm>
#include <cstring>

#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/DropDowns.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/quicksetup/QuickSetupApply.h"
#include "records/quicksetup/QuickSetupDetection.h"
#include "records/sources/RecordEngine.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/FieldNamesDialog.h"

namespace {

constexpr uint32_t kMergePluginID = 0x1B9B00;
// Limit in bytes, not characters, so names with multi-byte characters hold fewer of them.
constexpr std::size_t kStoredNameBytes = 31;
// The position of a byte here is its row in the field delimiter list. The row after the last one,
// 5, stands for a delimiter typed by the user.
constexpr uint8_t kFieldDelimiters[] = {'\t', ',', ' ', ';', '^'};
constexpr int32_t kOtherDelimiterEntry = 5;
constexpr int32_t kDetectRecordDelimiterEntry = 3;

// What the dialog works on while it is open.
struct QuickSetupDialogState {
    const uint8_t* sample = nullptr;
    int32_t length = 0;
    bool remap = false;
    int16_t namesChanged = 0;
    int16_t confirmed = 0;
    QuickSetupFieldList list;
};

QuickSetupDialogState& Dialog() {
    static QuickSetupDialogState state;
    return state;
}

// For text from data or the user: it is marked as not translatable, so a field name that equals a
// string key is shown unchanged.
PMString Plain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

std::string QuickSetupNameOf(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// Capacity includes the length byte: a 32-byte field takes 31 bytes of text. The cut ignores
// character borders, which is why ValidateDialogFields shortens names with CutUTF8 beforehand.
void SetName(uint8_t* destination, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text.data(), n);
}

BNXListBoxHelper FieldList(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, kMergePluginID, kQuickSetupList.Get(), kQuickSetupListElement.Get());
}

// The links column of remap mode: the links a field already has, or the
// "new" text with a link to be made.
void RefreshLinkColumn() {
    // Links are found by field name, so this has to run again whenever the rows or their names
    // change. A field with no link is marked to get one; several links are joined, such as "a, b".
    QuickSetupDialogState& d = Dialog();
    if (!d.remap) return;
    for (QuickSetupFieldRow& row : d.list.rows) {
        std::vector<std::string> links;
        CollectLinksForField(row.name, &links);
        row.createLink = links.empty();
        row.links.clear();
        for (const std::string& link : links) row.links += (row.links.empty() ? "" : ", ") + link;
        if (links.empty()) row.links = Translated("0x1B9E00kVNCVQuickSetupVariableLinksListNewKey").GetUTF8String();
    }
}

void ShowRows(IPMUnknown* owner, const IPanelControlData* panel) {
    QuickSetupDialogState& d = Dialog();
    BNXListBoxHelper list = FieldList(owner);
    // Read before the list is emptied, since the rebuild loses the selection. It is restored by
    // position further down, if the new list still has that row.
    const int32_t selected = list.GetSelectedIndex();
    list.RemoveAllElements();
    const bool letters = GetWidgetState(panel, kQuickSetupLettersBox) == 2;
    for (std::size_t i = 0; i < d.list.rows.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        list.AddElement(Plain(FieldEntryLabel(index, letters)), kQuickSetupLabelText, -1);
        list.SetElementText(Plain(d.list.rows[i].name), kQuickSetupNameText, index, false);
        if (d.remap) list.SetElementText(Plain(d.list.rows[i].links), kQuickSetupLinksText, index, false);
    }
    if (selected >= 0 && selected < list.GetElementCount()) list.SelectElement(selected, false);
    SetWidgetText(panel, kQuickSetupCountText, Plain(std::to_string(d.list.rows.size())));
}

// The field for a typed delimiter is hidden when not needed, while the other widgets are merely
// disabled. Rename needs a selected row, the missing-data text needs option 3 and the second
// choice needs option 2.
void UpdateEnabling(IPMUnknown* owner, const IPanelControlData* panel) {
    const bool other = GetDropDownSelection(panel, kQuickSetupFieldDelimiterList) == kOtherDelimiterEntry;
    ShowWidget(panel, kQuickSetupOtherDelimiterText, other ? 1 : 0);
    EnableWidget(panel, kQuickSetupRenameButton, FieldList(owner).GetSelectedIndex() >= 0 ? 1 : 0);
    const int32_t option = GetDropDownSelection(panel, kQuickSetupMissingDataList);
    EnableWidget(panel, kQuickSetupMissingDataText, option == 3 ? 1 : 0);
    EnableWidget(panel, kQuickSetupSecondChoiceList, option == 2 ? 1 : 0);
}

// The missing-data text a new link starts with for `option`.
PMString MissingDataTextFor(int32_t option) {
    // Only option 0 starts with a text; the others begin with an empty field.
    if (option != 0) return PMString();
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // In mode 1 the preference text counts only if it is switched on; in other modes it is used
    // without looking at that switch.
    if (ActiveModeWord == 1 && !prefs.textNoDataOn) return PMString();
    return Plain(QuickSetupNameOf(prefs.textNoDataString));
}

void WriteLists(const IPanelControlData* panel, const QuickSetupSettings& settings) {
    SelectDropDownItem(panel, kQuickSetupEncodingList, 2);
    // Starts at the "other" row and moves when one of the listed bytes matches. A semicolon ends
    // at row 3, while a vertical bar matches nothing, stays at row 5 and is written into the text
    // field.
    int32_t delimiter = kOtherDelimiterEntry;
    for (int32_t i = 0; i < kOtherDelimiterEntry; ++i)
        if (kFieldDelimiters[i] == settings.fieldDelimiter) delimiter = i;
    if (delimiter == kOtherDelimiterEntry) {
        SetWidgetText(panel, kQuickSetupOtherDelimiterText, Plain(std::string(1, static_cast<char>(settings.fieldDelimiter))));
    }
    SelectDropDownItem(panel, kQuickSetupFieldDelimiterList, delimiter);
    SelectDropDownItem(panel, kQuickSetupQualifierList,
                       settings.textQualifier == '"' ? 0 : settings.textQualifier == '\'' ? 1 : 2);
    // Delimiters 1 to 3 sit in rows 0 to 2, and row 3 stands for detection. ReadListsBack makes
    // the opposite step.
    SelectDropDownItem(panel, kQuickSetupRecordDelimiterList,
                       settings.detectRecordDelimiter ? kDetectRecordDelimiterEntry : settings.recordDelimiter - 1);
    SelectDropDownItem(panel, kQuickSetupMissingDataList, settings.missingDataOption);
    SetWidgetText(panel, kQuickSetupMissingDataText, MissingDataTextFor(settings.missingDataOption));
    SelectDropDownItem(panel, kQuickSetupSecondChoiceList, settings.secondMissingDataChoice);
}

// Returns -1 for a character that is no hexadecimal digit, so the result must be tested before it
// is used in a sum.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void ReadListsBack(const IPanelControlData* panel, QuickSetupSettings* settings) {
    // Rows count from 0 and stored encodings from 1, so row 2 is stored as 3.
    settings->encoding = static_cast<int16_t>(GetDropDownSelection(panel, kQuickSetupEncodingList) + 1);
    const int32_t qualifier = GetDropDownSelection(panel, kQuickSetupQualifierList);
    settings->textQualifier = qualifier == 0 ? '"' : qualifier == 1 ? '\'' : 0;
    const int32_t record = GetDropDownSelection(panel, kQuickSetupRecordDelimiterList);
    settings->detectRecordDelimiter = record == kDetectRecordDelimiterEntry ? 1 : 0;
    // With detection chosen, or no row selected, the earlier delimiter stays in the settings.
    if (record >= 0 && record < kDetectRecordDelimiterEntry) settings->recordDelimiter = static_cast<int16_t>(record + 1);
    // No selection comes back negative and is taken as option 0.
    settings->missingDataOption = static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kQuickSetupMissingDataList)));
    // Cleared first, so text left from an earlier reading cannot remain when the option is no
    // longer 3.
    std::memset(settings->missingDataText, 0, sizeof settings->missingDataText);
    if (settings->missingDataOption == 3)
        SetName(settings->missingDataText, sizeof settings->missingDataText,
                GetWidgetText(panel, kQuickSetupMissingDataText).GetUTF8String());
    settings->secondMissingDataChoice =
        static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kQuickSetupSecondChoiceList)));
    const int32_t delimiter = GetDropDownSelection(panel, kQuickSetupFieldDelimiterList);
    if (delimiter >= 0 && delimiter < kOtherDelimiterEntry) {
        settings->fieldDelimiter = kFieldDelimiters[delimiter];
    } else if (delimiter == kOtherDelimiterEntry) {
        const std::string text = GetWidgetText(panel, kQuickSetupOtherDelimiterText).GetUTF8String();
        // One character is the delimiter itself; two hexadecimal digits its
        // byte. Anything else leaves the delimiter as it was (read as
        // hexadecimal it would store a NUL delimiter).
        if (text.size() == 1) {
            settings->fieldDelimiter = static_cast<uint8_t>(text[0]);
        } else if (text.size() == 2 && HexDigit(text[0]) >= 0 && HexDigit(text[1]) >= 0) {
            // For "7C" this gives 7 * 16 + 12 = 124, the vertical bar.
            settings->fieldDelimiter = static_cast<uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1]));
        }
    }
}

void Rename(IPMUnknown* owner) {
    QuickSetupDialogState& d = Dialog();
    const int32_t index = FieldList(owner).GetSelectedIndex();
    // Covers both no selection and a row beyond the current fields.
    if (index < 0 || index >= static_cast<int32_t>(d.list.rows.size())) return;
    PStr255 name;
    SetName(name, sizeof name, d.list.rows[index].name);
    GetNameDialogRequest& request = GetNameRequest();
    request = GetNameDialogRequest{};
    request.prompt = PMString("0x1B9B00kVNCVFieldNamesDialogDataSetItemNameKey");
    request.name = name;
    request.capacity = sizeof name;
    request.minimumLength = 1;
    request.lengthLimit = 33;
    // Any result but 0 counts as cancelled, so the preset makes cancelling the default.
    request.result = -1;
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (request.result != 0) return;
    // Cut to what a field name holds before it is compared: two names equal
    // after the cut would store two links under one name.
    const std::string renamed = CutUTF8(QuickSetupNameOf(name), kStoredNameBytes);
    // The row itself is left out of the comparison, so confirming an unchanged name is no error.
    // The row is written only after the whole check has passed.
    for (std::size_t i = 0; i < d.list.rows.size(); ++i) {
        if (static_cast<int32_t>(i) != index && d.list.rows[i].name == renamed) {
            ShowErrorAlertCStr("0x1DB400kVNCVErrorFieldNameIsNotUniqueKey");
            return;
        }
    }
    d.list.rows[index].name = renamed;
    d.namesChanged = 1;
    // The new name may already have links in the definition, which changes both the link text and
    // whether a link is to be made.
    RefreshLinkColumn();
}

void NumberNames() {
    QuickSetupDialogState& d = Dialog();
    const std::size_t count = d.list.rows.size();
    // Pads to the digits of the row count so that names sort in column order: with 12 rows the
    // first becomes "01-Name" and the last "12-Name".
    const std::size_t width = count >= 1000 ? 4 : count >= 100 ? 3 : count >= 10 ? 2 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::string& name = d.list.rows[i].name;
        // Columns without a name stay nameless but still use up their number, so the number
        // remains the column's position.
        if (name.empty()) continue;
        std::string number = std::to_string(i + 1);
        // The min keeps the unsigned subtraction from wrapping if a number is longer than the
        // width.
        number.insert(0, width - std::min(width, number.size()), '0');
        name = number + "-" + name;
    }
    RefreshLinkColumn();
}

constexpr WidgetID kQuickSetupButtons[] = {kQuickSetupApplyButton, kQuickSetupNumberButton, kQuickSetupRenameButton};
// Changes in the second-choice list are not observed, as no other widget depends on it.
constexpr WidgetID kQuickSetupWatchedLists[] = {kQuickSetupFieldDelimiterList, kQuickSetupMissingDataList,
                                                kQuickSetupRecordDelimiterList, kQuickSetupQualifierList,
                                                kQuickSetupEncodingList};

}  // namespace

// Goes through the definition's extraction records in order until an index yields none. The output
// is cleared first, so it is empty when the definition is not found or no link uses the field.
// Names must match byte for byte.
void CollectLinksForField(const std::string& field, std::vector<std::string>* links) {
    links->clear();
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    for (int32_t i = 0; definition; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(definition, i, &link, 0);
        if (!link) break;
        if (QuickSetupNameOf(link->field) == field) links->push_back(QuickSetupNameOf(link->name));
    }
}

int16_t RunQuickSetupDialog(const uint8_t* sample, int32_t length, const QuickSetupSettings& settings, bool remap) {
    QuickSetupDialogState& d = Dialog();
    // The dialog's methods work on this shared copy, so the caller's settings object is not
    // changed.
    CurrentQuickSetupSettings() = settings;
    // Replaces the whole state, so rows, flags and errors of an earlier run cannot show up in this
    // one.
    d = QuickSetupDialogState{};
    d.sample = sample;
    d.length = length;
    d.remap = remap;
    OpenPluginDialogEx(kQuickSetupDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    const int16_t confirmed = d.confirmed;
    // The dialog has closed by now; the borrowed pointer is dropped because the caller may release
    // the sample after this returns. The result is 0 after OK and -1 otherwise.
    d.sample = nullptr;
    d.length = 0;
    d.list.rows.clear();
    return confirmed ? 0 : -1;
}

void VNCVQuickSetupDialogController::InitializeDialogFields() {
    QuickSetupDialogState& d = Dialog();
    QuickSetupSettings& settings = CurrentQuickSetupSettings();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Comes first because it receives both the settings and the rows to fill, and the steps after
    // it display them. The link column in turn has to be ready before ShowRows draws it.
    AnalyzeDataSample(&settings, d.sample, d.length, &d.list);
    RefreshLinkColumn();
    WriteLists(panel, settings);
    ShowWidget(panel, kQuickSetupRemapText, d.remap ? 1 : 0);
    ShowRows(this, panel);
    UpdateEnabling(this, panel);
    d.confirmed = 0;
    if (InterfacePtr<IDialog> dialog{this, IID_IDIALOG}) {
        PMString title = Translated("0x1B9C00kVNCVQuickSetupDialogTitleKey");
        if (d.remap) title.Append(Plain(" [Remap Data Fields]"));
        // The key is already translated and has text added to it, so the finished title must not
        // be looked up again.
        title.SetTranslatable(false);
        dialog->SetTitle(title);
    }
}

WidgetID VNCVQuickSetupDialogController::ValidateDialogFields() {
    QuickSetupDialogState& d = Dialog();
    QuickSetupSettings& settings = CurrentQuickSetupSettings();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ReadListsBack(panel, &settings);
    // Zeroed so that entries beyond the last row, or left from an earlier, longer field list,
    // carry no name.
    std::memset(settings.fields, 0, sizeof settings.fields);
    for (std::size_t i = 0; i < d.list.rows.size() && i < static_cast<std::size_t>(kQuickSetupMaxFields); ++i) {
        const QuickSetupFieldRow& row = d.list.rows[i];
        const std::string stored = CutUTF8(row.name, kStoredNameBytes);
        // A size change means that the cut took something away, which is reported once after the
        // loop and not for each field.
        if (stored.size() != row.name.size()) d.list.splitError = 1;
        SetName(settings.fields[i].name, sizeof settings.fields[i].name, stored);
        settings.fields[i].kind = row.picture ? 1 : 0;
        // Outside remap mode a link is requested for each field; in remap mode only where
        // RefreshLinkColumn found none.
        settings.fields[i].createLink = d.remap ? (row.createLink ? 1 : 0) : 1;
    }
    // Both alerts only inform: the function returns the same value with or without them. The error
    // is then reset so that it is not reported twice.
    if (d.list.splitError == 1) ShowErrorAlertCStr("0x1B9C00kVNCVQuickSetupNameCutKey");
    if (d.list.splitError == 2) ShowErrorAlertCStr("0x1B9C00kVNCVQuickSetupTooManyFieldsKey");
    d.list.splitError = 0;
    return kInvalidWidgetID;
}

void VNCVQuickSetupDialogController::ApplyDialogFields(WidgetID) {
    QuickSetupDialogState& d = Dialog();
    EngineStatus = ApplyQuickSetup(CurrentRecordDefinitionName, CurrentQuickSetupSettings(), d.remap);
    // The save receives the status of the apply step and returns the one that is kept.
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    // Tells the editor whether names were edited by hand; it is set here, on OK, and not while the
    // dialog is still open.
    FieldNamesChanged = d.namesChanged;
    d.confirmed = 1;
}

void VNCVQuickSetupDialogController::UserCancelled() { Dialog().confirmed = 0; }

// Empties the visible list; the rows themselves are cleared by RunQuickSetupDialog once the dialog
// has returned.
void VNCVQuickSetupDialogController::ClosingDialog() { FieldList(this).RemoveAllElements(); }

void VNCVQuickSetupDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQuickSetupList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kQuickSetupButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kQuickSetupWatchedLists) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kQuickSetupLettersBox, IID_ITRISTATECONTROLDATA);
}

void VNCVQuickSetupDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQuickSetupList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kQuickSetupButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kQuickSetupWatchedLists) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kQuickSetupLettersBox, IID_ITRISTATECONTROLDATA);
}

void VNCVQuickSetupDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    QuickSetupDialogState& d = Dialog();
    const WidgetID id = view->GetWidgetID();
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (pressed && id == kQuickSetupApplyButton) {
        // The lists are read first so that the rescan uses the delimiters now chosen. The rescan
        // gets the settings by pointer and rebuilds the rows, so links, lists and rows are all
        // refreshed after it, in that order.
        ReadListsBack(panel, &CurrentQuickSetupSettings());
        RescanFieldNames(&CurrentQuickSetupSettings(), d.sample, d.length, &d.list);
        RefreshLinkColumn();
        WriteLists(panel, CurrentQuickSetupSettings());
        ShowRows(this, panel);
    } else if (pressed && id == kQuickSetupRenameButton) {
        Rename(this);
        ShowRows(this, panel);
    } else if (pressed && id == kQuickSetupNumberButton) {
        NumberNames();
        ShowRows(this, panel);
    } else if (id == kQuickSetupMissingDataList) {
        // Another option replaces the text field with that option's starting text, so anything
        // typed there before is gone.
        SetWidgetText(panel, kQuickSetupMissingDataText,
                      MissingDataTextFor(GetDropDownSelection(panel, kQuickSetupMissingDataList)));
    } else if (id == kQuickSetupLettersBox) {
        ShowRows(this, panel);
    }
    // Runs after the branches because ShowRows may have changed the selection that the Rename
    // button depends on.
    UpdateEnabling(this, panel);
}
