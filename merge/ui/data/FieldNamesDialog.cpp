/*
 * Edits the column names of the definition in use and can rebuild its variable links from them.
 * Opening the dialog loads the definition's field table into a list of entries held in one static
 * state that the controller, the observer and the helpers share. Button presses reach the
 * observer, which changes the entries and then redraws the list from them. The entries go back
 * into the definition on OK, or at once when links are made from them, so Cancel drops list edits
 * but not links already made. The entries must be loaded before a widget is filled or a button
 * handled.
 */
#include "ui/data/FieldNamesDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "IControlView.h"
#include "IDialog.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/LinkReplacement.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DefinitionNameWithDocument.h"

// Takes over the list's change word on OK; Cancel leaves it as it was.
int16_t FieldNamesChanged = 0;
// May be null; bits are only or-ed into the word it points to, so flags set there earlier survive.
int16_t* FieldNamesOpenerFlags = nullptr;

namespace {

constexpr int32_t kAskRebuildLinksMessage = 219;
constexpr int32_t kNoFieldNamesError = 156;
// Longest name, in bytes, that is written to the field table; the rest of a longer one is cut off.
constexpr int32_t kFieldNameWidth = 31;

// The dialog's working state: the entries (names in the platform encoding,
// one per column), the definition's edit block and the two change words.
struct FieldNamesState {
    // The position is the column: index 0 is column 1. An empty string keeps the place of a column
    // without a name.
    std::vector<std::string> entries;
    RecordDefinitionEdit edit{};
    RecordDefinition image{};  // the block's image as fields (lists unused)
    // Concerns edits to the list, while linksMade records links already stored, which must be
    // reported even on Cancel.
    int16_t listChanged = 0;
    int16_t linksMade = 0;
};

// The state outlives the dialog, so each opening has to reset the change words and reload the
// entries.
FieldNamesState& OpenFieldNames() {
    static FieldNamesState state;
    return state;
}

RecordDefinition& Image(FieldNamesState& s) { return s.image; }

// Writes a length byte and then the text, without a closing zero. The destination needs maxLength
// + 1 bytes, and maxLength may not exceed 255 because the length must fit one byte. With a limit
// of 31, a 40-byte name gets length 31 and keeps its first 31 bytes.
void SetPStr(uint8_t* destination, const std::string& text, std::size_t maxLength) {
    const std::size_t n = std::min(text.size(), maxLength);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text.data(), n);
}

PMString Shown(const std::string& bytes) {
    PStr255 p;
    SetPStr(p, bytes, 255);
    PMString text;
    MakePMStringFromPStr(text, p, false);
    return text;
}

InterfacePtr<IListBoxController> Selection(const IPanelControlData* panel) {
    return QueryWidgetData<IListBoxController>(panel, kFieldNamesList);
}

int32_t SelectedEntry(const IPanelControlData* panel) {
    auto selection = Selection(panel);
    return selection ? selection->GetSelected() : -1;
}

// An index of -1 just clears the selection. The old selection is dropped first so that one row at
// most stays selected.
void SelectEntry(const IPanelControlData* panel, int32_t index) {
    if (auto selection = Selection(panel)) {
        selection->DeselectAll(true, false);
        if (index >= 0) selection->Select(index, true, false);
    }
}

// Brings the list box's elements in line with the entries: one element per
// entry, each with its label and name.
void SyncList(const IPanelControlData* panel) {
    const FieldNamesState& s = OpenFieldNames();
    auto elements = QueryWidgetData<IListControlData>(panel, kFieldNamesList);
    if (!elements) return;
    // Surplus rows go first, so the fill loop below cannot index past the end of the entries.
    const int32_t count = static_cast<int32_t>(s.entries.size());
    while (elements->Length() > count) elements->Remove(elements->Length() - 1);
    while (elements->Length() < count) {
        // Leaving the loop on failure matters: the length would not grow and the loop would never
        // end.
        InterfacePtr<IControlView> element(elements->CreateElement());
        if (!element || !elements->Insert(element)) break;
    }
    const bool letters = GetWidgetState(panel, kFieldNamesLettersBox) == 2;
    for (int32_t i = 0; i < elements->Length(); ++i) {
        InterfacePtr<IPanelControlData> cells(elements->GetElement(i), IID_IPANELCONTROLDATA);
        SetWidgetTextTranslatable(cells, kFieldNamesLabelText, Shown(FieldEntryLabel(i, letters)), false);
        SetWidgetTextTranslatable(cells, kFieldNamesNameText, Shown(s.entries[i]), false);
    }
}

void UpdateWidgets(const IPanelControlData* panel) {
    FieldNamesState& s = OpenFieldNames();
    SyncList(panel);
    SetWidgetTextTranslatable(panel, kFieldNamesCountText, Shown(std::to_string(s.entries.size())), false);
    SetWidgetTextTranslatable(panel, kFieldNamesDefinitionText, Shown(PStrToString(CurrentRecordDefinitionName)), false);
    EnableWidget(panel, kFieldNamesRenameButton, SelectedEntry(panel) >= 0 ? 1 : 0);
    // Add and Insert share one limit, so both go grey once the list holds kMaxFieldNameEntries
    // entries.
    const int16_t room = s.entries.size() < static_cast<std::size_t>(kMaxFieldNameEntries) ? 1 : 0;
    EnableWidget(panel, kFieldNamesAddButton, room);
    EnableWidget(panel, kFieldNamesInsertButton, room);
}

// Loads the definition in use into the block and the entries from its field
// table, each name at its column, so gaps between columns stay visible.
void LoadEntries() {
    FieldNamesState& s = OpenFieldNames();
    std::memset(&s.edit, 0, sizeof s.edit);
    CopyPStr(s.edit.name, CurrentRecordDefinitionName);
    s.edit.action = kEditGet;
    EngineStatus = EditCurrentRecordDefinition(&s.edit, 0);
    ReadEditImage(s.edit, &s.image);
    std::vector<std::string> columns(kMaxFieldNameEntries);
    int32_t count = 0;
    const RecordDefinition& image = Image(s);
    // The table ends at its first nameless slot. Slots {1, "A"} and {3, "C"} give the entries "A",
    // "", "C". Numbers outside 1 to kMaxFieldNameEntries are skipped, and if two slots have the
    // same number the later one wins.
    for (int32_t i = 0; i < kMaxFieldEntries && image.fieldName[i].name[0] != 0; ++i) {
        const int16_t number = image.fieldName[i].number;
        if (number <= 0 || number > kMaxFieldNameEntries) continue;
        columns[number - 1] = PStrToString(image.fieldName[i].name);
        count = std::max<int32_t>(count, number);
    }
    // Cuts the list after the highest column in use, so trailing unnamed columns do not appear.
    columns.resize(count);
    s.entries = std::move(columns);
}

// The entries become the image's field table (entry i is column i + 1) and
// the definition is stored, also with the front document.
void StoreEntries() {
    FieldNamesState& s = OpenFieldNames();
    RecordDefinition& image = Image(s);
    std::memset(image.fieldName, 0, sizeof image.fieldName);
    int32_t next = 0;
    for (std::size_t i = 0; i < s.entries.size() && next < kMaxFieldEntries; ++i) {
        // Unnamed columns take no slot, since a nameless slot would end the table when it is
        // loaded again. The entries "A", "", "C" fill slots 0 and 1 with the numbers 1 and 3,
        // which keeps the gap.
        if (s.entries[i].empty()) continue;
        image.fieldName[next].number = static_cast<int16_t>(i + 1);
        SetPStr(image.fieldName[next].name, s.entries[i], kFieldNameWidth);
        ++next;
    }
    // Only the field table of the image was replaced; its other fields go back as LoadEntries read
    // them.
    WriteEditImage(&s.edit, image);
    CopyPStr(s.edit.name, CurrentRecordDefinitionName);
    s.edit.action = kEditStoreReplacing;
    s.edit.result = 0;
    EngineStatus = EditCurrentRecordDefinition(&s.edit, 0);
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
}

void OrIntoOpener(int16_t word) {
    if (FieldNamesOpenerFlags) *FieldNamesOpenerFlags |= word;
}

// Replaces every variable link of the definition in use by one text link per
// non-empty entry.
bool RebuildLinks() {
    const FieldNamesState& s = OpenFieldNames();
    // Also true for an empty list. The checks up to here come before the replacement begins, so a
    // refusal leaves the existing links alone.
    if (std::all_of(s.entries.begin(), s.entries.end(), [](const std::string& e) { return e.empty(); })) {
        ShowErrorAlert(nullptr, kNoFieldNamesError);
        return false;
    }
    RecordDefinition* definition = nullptr;
    if (const int16_t status = FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0); status != 0) {
        EngineStatus = status;
        return false;
    }
    if (!definition) return false;
    BeginLinkReplacement();
    for (const std::string& entry : s.entries) {
        if (entry.empty()) continue;
        ExtractionRecordEdit link = NewLinkEdit(entry, entry);
        link.record.type = 0;
        EngineStatus = EditCurrentExtractionRecord(&link, EngineStatus);
    }
    EndLinkReplacement();
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    return true;
}

void LinksFromNames() {
    PStr255 question;
    GetMessagePStr(question, kAskRebuildLinksMessage);
    if (!AskAbortOrContinue(question, false, 2)) return;
    // A refusal or failure ends here, before the names are stored or the links are reported as
    // made.
    if (!RebuildLinks()) return;
    StoreEntries();
    OpenFieldNames().linksMade = 1;
}

void Rename(const IPanelControlData* panel) {
    FieldNamesState& s = OpenFieldNames();
    const int32_t index = SelectedEntry(panel);
    if (index < 0 || index >= static_cast<int32_t>(s.entries.size())) return;
    PStr255 name;
    SetPStr(name, s.entries[index], 255);
    GetNameDialogRequest& request = GetNameRequest();
    request = GetNameDialogRequest{};
    request.prompt = PMString("0x1B9B00kVNCVFieldNamesDialogDataSetItemNameKey");
    request.name = name;
    request.capacity = sizeof name;
    request.minimumLength = 1;
    request.lengthLimit = 32;
    // Preset to a value other than 0, so a dialog that closes without setting a result counts as
    // cancelled.
    request.result = -1;
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (request.result != 0) return;
    const std::string renamed = PStrToString(name);
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
        // The entry itself is left out, so confirming an unchanged name is accepted. The
        // comparison is byte for byte: "Price" and "price" count as different names.
        if (static_cast<int32_t>(i) != index && s.entries[i] == renamed) {
            ShowErrorAlertCStr("0x1DB400kVNCVErrorFieldNameIsNotUniqueKey");
            return;
        }
    }
    s.entries[index] = renamed;
}

void PressFieldNamesButton(const IPanelControlData* panel, WidgetID id) {
    FieldNamesState& s = OpenFieldNames();
    const int32_t selected = SelectedEntry(panel);
    const int32_t count = static_cast<int32_t>(s.entries.size());
    // Returns before listChanged is set, because making links does not alter the list.
    if (id == kFieldNamesLinksButton) return LinksFromNames();
    // Set before the action runs, so a Rename that is cancelled also counts as a change.
    s.listChanged = 1;
    if (id == kFieldNamesClearButton) {
        SelectEntry(panel, -1);
        s.entries.clear();
    } else if (id == kFieldNamesAddButton) {
        if (count >= kMaxFieldNameEntries) return;
        s.entries.emplace_back();
        // The new row must exist before it can be selected; count is still the old size and
        // therefore the new entry's index.
        SyncList(panel);
        SelectEntry(panel, count);
    } else if (id == kFieldNamesDeleteButton) {
        SelectEntry(panel, -1);
        if (selected < 0 || selected >= count) return;
        s.entries.erase(s.entries.begin() + selected);
        SyncList(panel);
        // count is the size before the removal, so count - 2 is the new last index. Of 5 entries,
        // deleting index 1 selects the one that moved up to 1, and deleting index 4 selects 3.
        if (!s.entries.empty()) SelectEntry(panel, std::min<int32_t>(selected, count - 2));
    } else if (id == kFieldNamesInsertButton) {
        if (count >= kMaxFieldNameEntries) return;
        // Inserts before the selected entry, or at the end without a selection. Later entries move
        // on by one and so belong to the next column.
        const int32_t at = selected >= 0 && selected <= count ? selected : count;
        SelectEntry(panel, -1);
        s.entries.insert(s.entries.begin() + at, std::string());
        SyncList(panel);
        SelectEntry(panel, at);
    } else if (id == kFieldNamesRenameButton) {
        Rename(panel);
    }
}

// Attaching, detaching and dispatch all run over this table, so a new button needs an entry here
// as well as a branch in PressFieldNamesButton.
constexpr WidgetID kFieldNamesButtons[] = {kFieldNamesClearButton,  kFieldNamesAddButton,    kFieldNamesDeleteButton,
                                 kFieldNamesInsertButton, kFieldNamesRenameButton, kFieldNamesLinksButton};

}  // namespace

std::string FieldEntryLabel(int32_t index, bool letters) {
    if (index < 0) return {};
    if (!letters) return std::to_string(index + 1);
    // Bijective base 26: "A".."Z", then "AA".."ZZ", then "AAA"...
    std::string label;
    // Builds the label from its last letter. Index 27 starts with n = 28: 27 % 26 gives "B", n
    // becomes 1, which gives "A", so the label is "AB". Subtracting 1 each time makes index 25 "Z"
    // and index 26 "AA".
    for (int64_t n = static_cast<int64_t>(index) + 1; n > 0; n = (n - 1) / 26)
        label.insert(label.begin(), static_cast<char>('A' + (n - 1) % 26));
    return label;
}

// The entries live in the static state, so they would otherwise keep their memory after the dialog
// is gone.
VNCVFieldNamesDialogController::~VNCVFieldNamesDialogController() {
    OpenFieldNames().entries.clear();
    OpenFieldNames().entries.shrink_to_fit();
}

void VNCVFieldNamesDialogController::InitializeDialogFields() {
    FieldNamesState& s = OpenFieldNames();
    s.listChanged = s.linksMade = 0;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    LoadEntries();
    // Rows come before the selection, and the selection before UpdateWidgets, which enables Rename
    // by it.
    SyncList(panel);
    SelectEntry(panel, s.entries.empty() ? -1 : 0);
    UpdateWidgets(panel);
}

void VNCVFieldNamesDialogController::ApplyDialogFields(WidgetID) {
    FieldNamesState& s = OpenFieldNames();
    StoreEntries();
    StoreDefinitionNameWithFrontDocument();
    FieldNamesChanged = s.listChanged;
    OrIntoOpener(s.linksMade);
}

// Links were stored when their button was pressed, so the opener has to hear of them even though
// the list edits are dropped.
void VNCVFieldNamesDialogController::UserCancelled() { OrIntoOpener(OpenFieldNames().linksMade); }

void VNCVFieldNamesDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kFieldNamesList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kFieldNamesButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kFieldNamesLettersBox, IID_ITRISTATECONTROLDATA);
}

void VNCVFieldNamesDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kFieldNamesList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kFieldNamesButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kFieldNamesLettersBox, IID_ITRISTATECONTROLDATA);
}

void VNCVFieldNamesDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()} &&
        std::find(std::begin(kFieldNamesButtons), std::end(kFieldNamesButtons), id) != std::end(kFieldNamesButtons))
        PressFieldNamesButton(panel, id);
    // Runs after the button's action so that it shows the result. A new selection changes whether
    // Rename is enabled, and the letters box changes each row's label.
    if (id == kFieldNamesList || id == kFieldNamesLettersBox ||
        std::find(std::begin(kFieldNamesButtons), std::end(kFieldNamesButtons), id) != std::end(kFieldNamesButtons))
        UpdateWidgets(panel);
}
