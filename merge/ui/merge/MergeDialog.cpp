/*
 * Runs the merge dialog, where the user picks the records, the record mode, copy fitting, rules
 * and the kind of result. OpenMainMergeDialog copies the live preferences into one static state;
 * the controller fills the widgets from that copy and the observer keeps range, mode and step in
 * line as the user works. ValidateDialogFields parses the range and leaves its numbers in the
 * state. ApplyDialogFields relies on them: it hands the range to CurrentRecordRange and stores the
 * choices in the preferences. Fields are reached by byte offset, so the constants have to match
 * the block's layout.
 */
#include "ui/merge/MergeDialog.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "PersistUtils.h"
#include "SDKFileSaveChooser.h"
#include "IStringListControlData.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/documents/BNXLayoutHelper.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/RecordRange.h"
#include "records/utilities/MergeResultKinds.h"
#include "strings/PMStringConversions.h"
#include "ui/merge/CopyFitPopup.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/MergeDialogIDs.h"
#include "ui/merge/MergeResults.h"
#include "ui/merge/RecordRangeEditorDialog.h"
#include "ui/merge/RecordRangeImport.h"

namespace {

// Where the dialog's fields lie in the preferences block.
constexpr std::size_t kSkipFirstRecord = 22130;
// Counts from 1, while the mode popup counts from 0: mode 4 is item 3.
constexpr std::size_t kRecordMode = 8632;
// Label sort is popup item 5 but is not stored as mode 6. ApplyDialogFields writes mode 1 and sets
// this word to 1, and InitialModeItem turns the pair back into item 5.
constexpr std::size_t kLabelSortMode = 26204;
constexpr std::size_t kLastRangeIsRange = 22145;
constexpr std::size_t kLastFirstRecord = 22148;
constexpr std::size_t kLastLastRecord = 22152;
constexpr std::size_t kLastStepCount = 22156;
constexpr std::size_t kLastRangeText = 22160;
constexpr std::size_t kLastRangeTextSize = 256;
constexpr std::size_t kRecentRanges = 24636;
constexpr std::size_t kRecordListText = 24876;
// Both text sizes include the closing zero, so a field of 1024 bytes holds at most 1023 bytes of
// text.
constexpr std::size_t kRecordListTextSize = 1024;
constexpr std::size_t kRecordListStep = 25912;
constexpr std::size_t kRecordListSkipFirst = 25916;
constexpr std::size_t kRecordListMode = 25920;
constexpr std::size_t kOutputTypeCode = 22132;
// The driver type of a registry entry whose driverOptions is 0; the next offset serves the entries
// with other options. The output type code tells which of the two applies.
constexpr std::size_t kOutputDriverType = 22620;
constexpr std::size_t kOutputAltDriverType = 22624;
constexpr std::size_t kCopyFitterPresent = 19644;

constexpr int32_t kRangeItemAll = 0;
constexpr int32_t kRangeItemRange = 1;
// Positions follow the order in which FillRanges adds the items. With three recent ranges they
// take items 2 to 4, and the custom list, if one is stored, is item 5.
constexpr int32_t kRangeItemFirstRecent = 2;
constexpr int32_t kModeItemLabelSort = 5;
constexpr int32_t kModeItemStackRange = 3;
constexpr int32_t kGapError = 309;
constexpr int32_t kFirstNotOneError = 310;
constexpr int32_t kSingleKeyError = 311;
constexpr int32_t kStackRangeListError = 371;
constexpr int32_t kBadRecordError = 190;
constexpr double kModePopupNarrow = 96;
constexpr double kModePopupWide = 164;

// One state serves each opening, so only one merge dialog may be up at a time. The working copy
// exists just while the dialog is open.
struct MergeDialogState {
    std::unique_ptr<VNCVAppPrefsRec> work;
    int16_t* flagWord = nullptr;
    int16_t mask = 0;
    // 1 until ApplyDialogFields has finished, so a dialog that fails to open or closes another way
    // reads as cancelled.
    int16_t cancelled = 1;
    // Number of recent ranges in the popup; ChooseRange needs it to tell them from the custom item
    // behind them.
    int32_t recentCount = 0;
    // The three range fields are written by ValidateDialogFields and mean something only while the
    // popup stands on the range item.
    int32_t first = 0;
    int32_t last = 0;
    K2Vector<int32_t> list;
    bool settingText = false;  // the dialog itself sets the range text: not a user's edit
};
MergeDialogState& OpenMergeDialog() {
    static MergeDialogState state;
    return state;
}

template <class T>
T Get(std::size_t offset) {
    // T has to be the field's stored type, since its size decides how many bytes are copied. The
    // working copy must exist.
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(OpenMergeDialog().work.get()) + offset, sizeof value);
    return value;
}
template <class T>
void PutField(std::size_t offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(OpenMergeDialog().work.get()) + offset, &value, sizeof value);
}
std::string GetText(std::size_t offset, std::size_t size) {
    const char* at = reinterpret_cast<const char*>(OpenMergeDialog().work.get()) + offset;
    // Stops at the end of the field, so a text without its closing zero does not run on into the
    // next preference.
    return std::string(at, strnlen(at, size));
}
void PutText(std::size_t offset, std::size_t size, const std::string& text) {
    char* at = reinterpret_cast<char*>(OpenMergeDialog().work.get()) + offset;
    // Clears the whole field first, so a shorter text leaves nothing of the old one. At most size
    // - 1 bytes go in: of 300 bytes, a field of 256 keeps 255 and its closing zero.
    std::memset(at, 0, size);
    std::memcpy(at, text.data(), std::min(text.size(), size - 1));
}

// The recent ranges as the record-range services keep them.
RecordRangePreferences RecentOf() {
    RecordRangePreferences prefs;
    // Hands out a copy. A caller that changes the list has to write it back to the working copy,
    // as ApplyDialogFields does.
    std::memcpy(prefs.recent, reinterpret_cast<const uint8_t*>(OpenMergeDialog().work.get()) + kRecentRanges, sizeof prefs.recent);
    return prefs;
}
RecentRecordRange RecentEntry(int32_t n) {
    // An index outside the list gives the zeroed entry, whose inUse of 0 makes ChooseRange ignore
    // it.
    RecentRecordRange entry{};
    if (n >= 0 && n < kRecentRecordRanges) entry = RecentOf().recent[n];
    return entry;
}

std::string WidgetUTF8(const IPanelControlData* panel, WidgetID id) { return GetWidgetText(panel, id).GetUTF8String(); }
void SetText(const IPanelControlData* panel, WidgetID id, const std::string& text) {
    // Raised just around the call, so that Update does not take the new text for typing. Otherwise
    // clearing the text for all records would move the popup back to the range item.
    OpenMergeDialog().settingText = true;
    SetWidgetTextTranslatable(panel, id, UntranslatedPlatform(text), false);
    OpenMergeDialog().settingText = false;
}
// A decimal 32-bit number; any other text reads as 0.
int32_t DecimalOf(const std::string& text) {
    // 64 bits wide and tested after each digit, so it cannot overflow: 2147483647 is accepted, and
    // 2147483648 reads as 0.
    int64_t value = 0;
    if (text.empty()) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}

std::string SlotName(const VNCVDriverSlot& slot) {
    // The first byte is the length. It is held to the room in the field, so a wrong length cannot
    // lead past the name.
    const uint8_t length = std::min<uint8_t>(slot.driverName[0], sizeof slot.driverName - 1);
    return std::string(reinterpret_cast<const char*>(slot.driverName + 1), length);
}
// Callers pass -1 as the index to get the text of the selected item.
std::string ShownItem(const IPanelControlData* panel, WidgetID id, int32_t index) {
    PStr255 text{};
    GetDropDownItemPStr(panel, id, index, text, sizeof text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}
// The first item whose text holds `part` anywhere, or -1 when there is none; ItemNamed wants the
// whole text to match.
int32_t ItemContaining(const IPanelControlData* panel, WidgetID id, const std::string& part) {
    const int32_t count = GetDropDownCount(panel, id);
    for (int32_t i = 0; i < count; ++i)
        if (ShownItem(panel, id, i).find(part) != std::string::npos) return i;
    return -1;
}
int32_t ItemNamed(const IPanelControlData* panel, WidgetID id, const std::string& text) {
    const int32_t count = GetDropDownCount(panel, id);
    for (int32_t i = 0; i < count; ++i)
        if (ShownItem(panel, id, i) == text) return i;
    return -1;
}
std::string TranslatedUTF8(const char* key) { return TranslatedString(key).GetUTF8String(); }
// The translated item text of a fixed result's code; empty for the others.
std::string ResultItemText(int32_t code) {
    PMString key;
    GetMergeResultsPopupText(code, &key);
    if (key.IsEmpty()) return std::string();
    key.Translate();
    return key.GetUTF8String();
}

bool FrontDocumentExists() {
    InterfacePtr<IDocument> document(GetFrontDocument());
    return document != nullptr;
}

// --- Filling --------------------------------------------------------------

void FillRanges(const IPanelControlData* panel) {
    // Builds the list in the order that the kRangeItem constants and ChooseRange expect; an item
    // put in between would shift the meaning of those behind it.
    ClearDropDownList(panel, kMergeRangePopup);
    AddDropDownItemKey(panel, kMergeRangePopup, "0x1B9D00kVNCVCorvaneRecordsRecordRangeAllRadioButtonTitle",
                       IStringListControlData::kEnd, true);
    AddDropDownItemKey(panel, kMergeRangePopup, "0x1B9D00kVNCVCorvaneRecordsRangePopupMenuItemKey",
                       IStringListControlData::kEnd, true);
    const RecordRangePreferences recent = RecentOf();
    OpenMergeDialog().recentCount = 0;
    for (int16_t i = 0; i < kRecentRecordRanges; ++i) {
        PMString text;
        // The used entries stand at the front of the list, so the first unused one ends it.
        if (recent.recent[i].inUse != 1) break;
        GetRecordRangeModeText(i, text, recent);
        AddDropDownItem(panel, kMergeRangePopup, PMString(text.GetUTF8String().c_str(), PMString::kNoTranslate),
                        IStringListControlData::kEnd);
        ++OpenMergeDialog().recentCount;
    }
    // The custom item exists only when a record list has been stored, so the popup may end with
    // the last recent range.
    if (!GetText(kRecordListText, kRecordListTextSize).empty())
        AddDropDownItemKey(panel, kMergeRangePopup, "0x1B9D00kVNCVCorvaneRecordsCustomRangePopupMenuItemKey",
                           IStringListControlData::kEnd, true);
}

int32_t InitialRangeItem() {
    const int32_t mode = Get<int32_t>(kRecordMode);
    // Modes 1 and 3 start with all records and the others with a range, the same split that
    // ChooseMode makes for popup items 0 and 2.
    return mode != 1 && mode != 3 ? kRangeItemRange : kRangeItemAll;
}

// Without `labelSortTest` a stored label sort shows as plain mode 1, item 0, which is what Reset
// asks for. Values outside 1 to 6 are clamped, so a damaged mode still gives an item from 0 to 5.
int32_t InitialModeItem(bool labelSortTest) {
    const int32_t mode = Get<int32_t>(kRecordMode);
    if (labelSortTest && mode == 1 && Get<int16_t>(kLabelSortMode) != 0) return kModeItemLabelSort;
    return std::clamp(mode, 1, 6) - 1;
}

// The registry walked twice, class 0 first; the position of the entry the
// saved choice names, or -1.
int32_t FillResults(const IPanelControlData* panel) {
    ClearDropDownList(panel, kMergeResultsPopup);
    const VNCVDriverSlot* slots = OpenMergeDialog().work->driverRegistry;
    const int32_t code = Get<int32_t>(kOutputTypeCode);
    // Counts popup items and not registry slots, as the two orders differ. If slots 0, 1 and 2
    // have classes 0, other and 0, the popup shows slots 0, 2, 1, and a saved choice of slot 1
    // gives position 2.
    int32_t position = 0, remembered = -1;
    for (bool otherClass : {false, true}) {
        // A driverType of 0 marks the end of the used slots.
        for (int i = 0; i < kDriverSlotCount && slots[i].driverType != 0; ++i) {
            if ((slots[i].driverOptions != 0) != otherClass) continue;
            AddDropDownItem(panel, kMergeResultsPopup, UntranslatedPlatform(SlotName(slots[i])), IStringListControlData::kEnd);
            // Each pass compares the saved type of its own class, so an equal type number in the
            // other class is not taken for the choice.
            if (!otherClass && code == kMergeResultDriver && slots[i].driverType == Get<int32_t>(kOutputDriverType))
                remembered = position;
            if (otherClass && code == kMergeResultOtherDriver && slots[i].driverType == Get<int32_t>(kOutputAltDriverType))
                remembered = position;
            ++position;
        }
    }
    // The separator is left out when no driver stands above it.
    if (position > 0) AddDropDownItem(panel, kMergeResultsPopup, UntranslatedPlatform("-"), IStringListControlData::kEnd);
    for (const char* key : kMergeResultsFixedKeys)
        AddDropDownItemKey(panel, kMergeResultsPopup, key, IStringListControlData::kEnd, true);
    return remembered;
}

// Fixed results are found by their translated text, since their position depends on the number of
// drivers. A saved driver no longer in the registry gives way to the first item with "PDF" in its
// text, and failing that to item 0.
void SelectResult(const IPanelControlData* panel, int32_t remembered) {
    if (const std::string item = ResultItemText(Get<int32_t>(kOutputTypeCode)); !item.empty()) {
        SelectDropDownItem(panel, kMergeResultsPopup, std::max(0, ItemNamed(panel, kMergeResultsPopup, item)));
        return;
    }
    if (remembered < 0) remembered = ItemContaining(panel, kMergeResultsPopup, "PDF");
    SelectDropDownItem(panel, kMergeResultsPopup, std::max(0, remembered));
}

// Runs at the end of InitializeDialogFields and of each handled notice, and derives everything
// from the widgets, the front document and the preferences, so it can be repeated freely.
void ApplyMergeEnabling(const IPanelControlData* panel) {
    EnableWidget(panel, kMergeSkipFirstBox, 1);
    EnableWidget(panel, kMergeModePopup, 1);
    // The step field belongs to mode item 0. For the other modes it is hidden and the popup grows
    // from 96 to 164 units over its place.
    const bool stepShown = GetDropDownSelection(panel, kMergeModePopup) == 0;
    ShowWidget(panel, kMergeStepText, stepShown ? 1 : 0);
    PMRect frame;
    GetWidgetFrame(panel, kMergeModePopup, &frame);
    frame.Right(frame.Left() + (stepShown ? kModePopupNarrow : kModePopupWide));
    SetWidgetFrame(panel, kMergeModePopup, frame);
    // A merge needs a document in front, so OK stays grey without one.
    EnableWidget(panel, kOKButtonWidgetID, FrontDocumentExists() ? 1 : 0);
    EnableWidget(panel, kMergeCopyFitPopup, Get<uint8_t>(kCopyFitterPresent) == 1 ? 1 : 0);
}

// --- Reactions ------------------------------------------------------------

void ShowStep(const IPanelControlData* panel, int32_t step) { SetText(panel, kMergeStepText, std::to_string(step)); }

void ChooseMode(const IPanelControlData* panel) {
    // Modes at items 0 and 2 go back to all records, with an empty range text; the others move to
    // the range item and keep the text. Label sort leaves the range as it is.
    const int32_t item = GetDropDownSelection(panel, kMergeModePopup);
    if (item == kModeItemLabelSort) return;
    if (item == 0 || item == 2) {
        SelectDropDownItem(panel, kMergeRangePopup, kRangeItemAll);
        SetText(panel, kMergeRangeText, "");
    } else {
        SelectDropDownItem(panel, kMergeRangePopup, kRangeItemRange);
    }
}

void ChooseRange(const IPanelControlData* panel) {
    const int32_t item = GetDropDownSelection(panel, kMergeRangePopup);
    // With three recent ranges this is 2 + 3 = 5; items from 2 to 4 are then recent ranges.
    const int32_t custom = kRangeItemFirstRecent + OpenMergeDialog().recentCount;
    if (item == kRangeItemAll) {
        SetText(panel, kMergeRangeText, "");
    } else if (item == kRangeItemRange) {
        EnableWidget(panel, kMergeRangeText, 1);
        SetWidgetRange(panel, kMergeRangeText, 0, 0x7FFF);
    } else if (item >= kRangeItemFirstRecent && item < custom) {
        // A recent range is a shortcut: it fills the other widgets and then moves the popup on to
        // the range or the all item. It must not stay selected, because ValidateDialogFields and
        // ApplyDialogFields look for the range item alone and would treat it as all records.
        const RecentRecordRange entry = RecentEntry(item - kRangeItemFirstRecent);
        if (entry.inUse != 1) return;
        SetWidgetOn(panel, kMergeSkipFirstBox, entry.skipFirst != 0);
        SelectDropDownItem(panel, kMergeModePopup, std::clamp(entry.mode, 1, 6) - 1);
        if (GetDropDownSelection(panel, kMergeModePopup) == 0) ShowStep(panel, entry.step);
        // ApplyDialogFields stores 0 and 0 for a merge of all records, so zeros here mean all and
        // not a range. An entry with 5 and 9 becomes the text "5-9".
        if (entry.first != 0 && entry.last != 0) {
            SetText(panel, kMergeRangeText, std::to_string(entry.first) + "-" + std::to_string(entry.last));
            SelectDropDownItem(panel, kMergeRangePopup, kRangeItemRange);
        } else {
            SetText(panel, kMergeRangeText, "");
            SelectDropDownItem(panel, kMergeRangePopup, kRangeItemAll);
        }
    } else if (item >= custom) {
        // Brings back what ApplyDialogFields stored with the last record list: skip-first flag,
        // mode, step and text. The popup then goes to the range item for the same reason as with a
        // recent range.
        SetWidgetOn(panel, kMergeSkipFirstBox, Get<int32_t>(kRecordListSkipFirst) != 0);
        SelectDropDownItem(panel, kMergeModePopup, std::clamp(Get<int32_t>(kRecordListMode), 1, 6) - 1);
        if (GetDropDownSelection(panel, kMergeModePopup) == 0) ShowStep(panel, Get<int32_t>(kRecordListStep));
        SetText(panel, kMergeRangeText, GetText(kRecordListText, kRecordListTextSize));
        SelectDropDownItem(panel, kMergeRangePopup, kRangeItemRange);
    }
}

void RangeAction(const IPanelControlData* panel) {
    const int32_t item = GetDropDownSelection(panel, kMergeRangeActions);
    SelectDropDownItemEx(panel, kMergeRangeActions, item, false, false);
    // Starts from the text in the field, so the editor opens on what the user has typed so far.
    PMString range = GetWidgetText(panel, kMergeRangeText);
    bool taken = false;
    if (item == 0) taken = OpenRecordRangeEditor(&range, IsWidgetOn(panel, kMergeSkipFirstBox));
    else if (item == 2) taken = ImportRecordRangeFromFile(&range);
    // A cancelled editor or import, or an item that does neither, leaves range and popup alone.
    if (!taken) return;
    // SetText mutes the reaction that moves the popup when the text changes, so the range item is
    // chosen here.
    SelectDropDownItem(panel, kMergeRangePopup, kRangeItemRange);
    SetText(panel, kMergeRangeText, range.GetUTF8String());
}

// Goes back to the working copy and not to factory defaults. It differs from opening in two
// points: the range is set to all records whatever the mode, and label sort is not restored.
void Reset(const IPanelControlData* panel) {
    SelectDropDownItem(panel, kMergeRangePopup, kRangeItemAll);
    SetText(panel, kMergeRangeText, "");
    SetWidgetOn(panel, kMergeSkipFirstBox, Get<uint8_t>(kSkipFirstRecord) != 0);
    SelectDropDownItem(panel, kMergeModePopup, InitialModeItem(false));
    ShowStep(panel, CurrentRecordRange().step);
    if (const std::string fixed = ResultItemText(Get<int32_t>(kOutputTypeCode)); !fixed.empty()) {
        SelectDropDownItem(panel, kMergeResultsPopup, std::max(0, ItemNamed(panel, kMergeResultsPopup, fixed)));
    } else {
        int32_t item = -1;
        const VNCVDriverSlot* slots = OpenMergeDialog().work->driverRegistry;
        for (int i = 0; i < kDriverSlotCount && slots[i].driverType != 0 && item < 0; ++i) {
            // The slot's class decides which saved type it is compared with; the first match ends
            // the loop.
            const bool match = slots[i].driverOptions == 0 ? slots[i].driverType == Get<int32_t>(kOutputDriverType)
                                                           : slots[i].driverType == Get<int32_t>(kOutputAltDriverType);
            // Looked up by name, because the popup lists the drivers by class and a slot number
            // would point to the wrong item.
            if (match) item = ItemNamed(panel, kMergeResultsPopup, SlotName(slots[i]));
        }
        SelectDropDownItem(panel, kMergeResultsPopup, std::max(0, item));
    }
    SelectCopyFitPopup(panel, kMergeCopyFitPopup, *OpenMergeDialog().work, true);
    SelectRulesPopup(panel, kMergeRulesPopup, *OpenMergeDialog().work);
}

// --- Validation -----------------------------------------------------------

WidgetID Failed(WidgetID id, int32_t error, const std::string& value = "") {
    // Hands `id` back after the alert, so a check can report and return in one statement. A value,
    // when given, goes into the alert as its first parameter.
    if (value.empty()) {
        ShowErrorAlert(nullptr, error);
    } else {
        PStr255 param{};
        CopyPMStringToPStr(UntranslatedPlatform(value), param, 255);
        ShowErrorAlertParams(nullptr, error, param, nullptr, nullptr);
    }
    return id;
}

// Mode items other than 0 need sequence keys that run 1, 2, 3 and so on, with at least two of
// them. Returns the mode popup when they do not, since choosing another mode is a way out.
WidgetID CheckSequence(const IPanelControlData* panel) {
    int32_t count = 0;
    const bool gap = CheckSequenceTable(&count) != 0;
    const std::string mode = ShownItem(panel, kMergeModePopup, -1);
    if (gap) return Failed(kMergeModePopup, kGapError, mode);
    // The keys run without a gap, so the first is one below the second.
    const int32_t second = GetSequenceTableEntry(1);
    // Keys 1, 2, 3 have 2 as second entry, and 2 - 1 = 1 passes; keys 2, 3, 4 have 3, which gives
    // 2 and fails. An empty table gets the same error, while a single key is left to the next
    // test.
    if (count == 0 || (count > 1 && second - 1 != 1)) return Failed(kMergeModePopup, kFirstNotOneError, mode);
    if (count == 1) return Failed(kMergeModePopup, kSingleKeyError, mode);
    return kInvalidWidgetID;
}

// The code of the chosen result, and the registry entry it names (null for
// the fixed items).
int32_t ChosenResult(const IPanelControlData* panel, const VNCVDriverSlot** entry) {
    // The result is known by the text shown and not by its position. Text that names no fixed item
    // comes back as kMergeResultDriver and is then searched for in the registry.
    const std::string shown = ShownItem(panel, kMergeResultsPopup, -1);
    if (entry) *entry = nullptr;
    const int32_t code = GetMergeResultsIndexFromText(UntranslatedPlatform(shown));
    if (code != kMergeResultDriver) return code;
    const VNCVDriverSlot* slots = OpenMergeDialog().work->driverRegistry;
    for (int i = 0; i < kDriverSlotCount && slots[i].driverType != 0; ++i) {
        if (SlotName(slots[i]) != shown) continue;
        // Points into the working copy's registry, so it may not be kept after the dialog closes.
        if (entry) *entry = &slots[i];
        return slots[i].driverOptions == 0 ? kMergeResultDriver : kMergeResultOtherDriver;
    }
    // No slot has this name, as with the separator. The entry stays null, and ApplyDialogFields
    // then stores 0 for both driver types.
    return kMergeResultDriver;
}

// Driver output and new documents work from the document's file.
bool NeedsSavedDocument(int32_t code) {
    // The range test needs the codes from preview to overset report to stay consecutive; a new
    // code placed between them would count as needing no file.
    return code != kMergeResultCurrentDocument && !(code >= kMergeResultPreview && code <= kMergeResultOversetReport);
}

// The host's save for a document that has no file yet: the user names it.
bool SaveFrontDocumentIfNeverSaved() {
    InterfacePtr<IDocument> document(GetFrontDocument());
    // Nothing to do counts as success, also with no document in front.
    if (!document || !document->IsNeverSaved()) return true;
    SDKFileSaveChooser chooser;
    chooser.SetFilename(document->GetDocumentName());
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    const UIDRef front = ::GetUIDRef(document);
    // Both tests have to pass: the save reports no error, and the document really has a file now.
    return BNXLayoutHelper().SaveDocumentAs(front, chooser.GetIDFile(), 0) == 0 && !document->IsNeverSaved();
}

}  // namespace

bool OpenMainMergeDialog(int16_t* flagWord) {
    MergeDialogState& state = OpenMergeDialog();
    // The copy is in place before the dialog comes up and is dropped right after it; the return
    // value comes from `cancelled`, which outlives it.
    state.work = std::make_unique<VNCVAppPrefsRec>(AppPrefs());
    state.flagWord = flagWord;
    state.mask = 0;
    state.cancelled = 1;
    const bool opened = OpenSelectableDialog(kMergeDialogCreatorBoss, kMergeDialogSwitch, kMergeDialogPanelService,
                                             kMergeMainPanel, 1) == 1;
    state.work.reset();
    state.flagWord = nullptr;
    return opened && state.cancelled == 0;
}

void VNCVCorvaneDialogController::InitializeDialogFields() {
    MergeDialogState& state = OpenMergeDialog();
    // For a dialog that was not opened through OpenMainMergeDialog.
    if (!state.work) state.work = std::make_unique<VNCVAppPrefsRec>();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *state.work = AppPrefs();
    if (InterfacePtr<IDialog> dialog(this, IID_IDIALOG); dialog)
        dialog->SetTitle(UntranslatedPlatform(TranslatedUTF8("0x1B9D00kVNCVCorvaneDialogTitleKey") + " Pro"));
    FillRanges(panel);
    SelectDropDownItem(panel, kMergeRangePopup, InitialRangeItem());
    SetText(panel, kMergeRangeText, "");
    SetWidgetOn(panel, kMergeSkipFirstBox, Get<uint8_t>(kSkipFirstRecord) != 0);
    // Replaces the text of item 1 at its own position, so the items still match the stored modes.
    RemoveDropDownItem(panel, kMergeModePopup, 1);
    AddDropDownItemKey(panel, kMergeModePopup, "0x1B9D00kVNCVCorvaneRecordsStepByPopupItem2Key", 1, true);
    SelectDropDownItem(panel, kMergeModePopup, InitialModeItem(true));
    ShowStep(panel, CurrentRecordRange().step);
    // FillResults is the argument and so runs first; the list is complete before an item is
    // selected in it.
    SelectResult(panel, FillResults(panel));
    FillCopyFitPopup(panel, kMergeCopyFitPopup, *state.work);
    SelectCopyFitPopup(panel, kMergeCopyFitPopup, *state.work, true);
    SelectRulesPopup(panel, kMergeRulesPopup, *state.work);
    PMString name;
    MakePMStringFromPStr(name, GetCurrentRecordDefinitionName(), false);
    SetWidgetTextTranslatable(panel, kMergeDefinitionName, name, false);
    // Comes after the popups are set, because the step field and the popup's width follow the
    // selected mode.
    ApplyMergeEnabling(panel);
    SetWidgetRange(panel, kMergeRangeText, 0, 0x7FFF);
}

// Returns the widget to correct, or kInvalidWidgetID to let the dialog apply. Checks that need no
// action from the user beyond a correction come first; the question about the format and the save
// come last.
WidgetID VNCVCorvaneDialogController::ValidateDialogFields() {
    MergeDialogState& state = OpenMergeDialog();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const int32_t mode = GetDropDownSelection(panel, kMergeModePopup);
    if (mode != 0)
        if (const WidgetID failed = CheckSequence(panel); failed.IsValid()) return failed;
    if (GetDropDownSelection(panel, kMergeRangePopup) == kRangeItemRange) {
        int32_t first = 0, last = 0;
        K2Vector<int32_t> list;
        if (ParseRecordRangeText(GetWidgetText(panel, kMergeRangeText), &first, &last, &list, nullptr) != kRangeParsed)
            return kMergeRangeText;
        // The mode at item 3 takes one unbroken range, so a list of single records is refused.
        if (mode == kModeItemStackRange && !list.empty()) return Failed(kMergeModePopup, kStackRangeListError);
        // Records count from 1 and a range may not run backwards: "5-5" is accepted here, while a
        // first record of 0 or a last one below the first is not.
        if (first < 1 || last < first) return Failed(kMergeRangeText, kBadRecordError);
        // Stored only after the tests above, so a refused range does not replace the numbers of an
        // earlier try.
        state.first = first;
        state.last = last;
        state.list = std::move(list);
    } else {
        // Drops a list that an earlier, refused OK may have left in the state.
        state.list.clear();
    }
    const VNCVDriverSlot* entry = nullptr;
    const int32_t code = ChosenResult(panel, &entry);
    if (entry && SlotName(*entry).find("VPS") != std::string::npos &&
        !AskAbortOrContinueKey("0x1B9E00kCVVPSOuputFormatNotSupported", false, 2))
        return kMergeResultsPopup;
    // Done last, so the user is not asked to name a file for a merge that another check would
    // refuse. If the save is cancelled, the OK button's id keeps the dialog open.
    if (NeedsSavedDocument(code) && !SaveFrontDocumentIfNeverSaved()) return kOKButtonWidgetID;
    return kInvalidWidgetID;
}

void VNCVCorvaneDialogController::ApplyDialogFields(WidgetID) {
    MergeDialogState& state = OpenMergeDialog();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    state.mask = 1;
    CurrentRecordRangeState& range = CurrentRecordRange();
    const bool isRange = GetDropDownSelection(panel, kMergeRangePopup) == kRangeItemRange;
    // 0 and 0 stand for all records, both here and in the recent ranges.
    range.first = isRange ? state.first : 0;
    range.last = isRange ? state.last : 0;
    range.list = isRange ? state.list : K2Vector<int32_t>();
    const int32_t modeItem = std::max(0, GetDropDownSelection(panel, kMergeModePopup));
    PutField<uint8_t>(kSkipFirstRecord, IsWidgetOn(panel, kMergeSkipFirstBox) ? 1 : 0);
    // Item 3 is stored as mode 4, and item 5, label sort, as mode 1 with the word on the next line
    // set.
    PutField<int32_t>(kRecordMode, modeItem == kModeItemLabelSort ? 1 : modeItem + 1);
    PutField<int16_t>(kLabelSortMode, modeItem == kModeItemLabelSort ? 1 : 0);
    const int32_t step = DecimalOf(WidgetUTF8(panel, kMergeStepText));
    PutField<uint8_t>(kLastRangeIsRange, isRange ? 1 : 0);
    PutField<int32_t>(kLastFirstRecord, range.first);
    PutField<int32_t>(kLastLastRecord, range.last);
    PutField<int32_t>(kLastStepCount, step);
    const std::string text = WidgetUTF8(panel, kMergeRangeText);
    PutText(kLastRangeText, kLastRangeTextSize, text);
    // Has to follow the write of the record mode, which it reads back. In the other modes the step
    // field is hidden, so the step in force keeps its earlier value.
    if (Get<int32_t>(kRecordMode) == 1) range.step = step;
    // A list of records goes to the custom item's fields and a plain range or all records to the
    // recent ranges, which have room for a first and a last number only.
    if (isRange && !state.list.empty()) {
        PutText(kRecordListText, kRecordListTextSize, text);
        PutField<int32_t>(kRecordListStep, Get<int32_t>(kRecordMode) == 1 ? range.step : 1);
        PutField<int32_t>(kRecordListSkipFirst, Get<uint8_t>(kSkipFirstRecord));
        // Stored as popup item + 1, so label sort is kept here as 6 and ChooseRange turns it back
        // into item 5. The recent entry below does the same.
        PutField<int32_t>(kRecordListMode, modeItem + 1);
    } else {
        RecordRangePreferences recent = RecentOf();
        const RecentRecordRange entry{1, range.first, range.last, range.step, Get<uint8_t>(kSkipFirstRecord), modeItem + 1};
        // Works on the local copy, which is why the list is copied back into the preferences
        // afterwards.
        ValidateRecordRangeList(entry, recent);
        std::memcpy(reinterpret_cast<uint8_t*>(state.work.get()) + kRecentRanges, recent.recent, sizeof recent.recent);
    }
    const VNCVDriverSlot* entry = nullptr;
    PutField<int32_t>(kOutputTypeCode, ChosenResult(panel, &entry));
    // Both fields get the type of the chosen entry; the type code stored just before tells
    // FillResults which one to read. A fixed result stores 0 in both.
    PutField<int32_t>(kOutputDriverType, entry ? entry->driverType : 0);
    PutField<int32_t>(kOutputAltDriverType, entry ? entry->driverType : 0);
    // Writes into the working copy, so it has to come before that copy is made live and saved to
    // the file.
    StoreCopyFitAndRules(panel, kMergeCopyFitPopup, kMergeRulesPopup, *state.work);
    AppPrefs() = *state.work;
    WriteAppPrefs();
    if (state.flagWord) *state.flagWord |= state.mask;
    state.cancelled = 0;
}

void VNCVCorvaneDialogController::UserCancelled() {
    MergeDialogState& state = OpenMergeDialog();
    if (state.flagWord) *state.flagWord |= state.mask;
    state.cancelled = 1;
}

namespace {
// Attached and detached from the same lists, which keeps the two in step. A popup added here also
// needs a branch in Update.
constexpr WidgetID kPopups[] = {kMergeRangePopup, kMergeRangeActions, kMergeModePopup, kMergeCopyFitPopup,
                                kMergeRulesPopup, kMergeResultsPopup};
constexpr WidgetID kMergeButtons[] = {kMergePrefsButton, kMergeResetButton};
}  // namespace

void VNCVCorvaneDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    for (WidgetID id : kPopups) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kMergeButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kMergeSkipFirstBox, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kMergeRangeText, IID_ITEXTCONTROLDATA);
}

void VNCVCorvaneDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    for (WidgetID id : kPopups) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kMergeButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kMergeSkipFirstBox, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kMergeRangeText, IID_ITEXTCONTROLDATA);
}

void VNCVCorvaneDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CSelectableDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The handlers read the working copy without testing it, so a notice that comes before it
    // exists or after it is freed ends here.
    if (!view || !panel || !OpenMergeDialog().work) return;
    const WidgetID id = view->GetWidgetID();
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (change == kPopupChangedMessage) {
        if (id == kMergeModePopup) ChooseMode(panel);
        else if (id == kMergeRangePopup) ChooseRange(panel);
        else if (id == kMergeRangeActions) RangeAction(panel);
        else if (id == kMergeCopyFitPopup) {
            const int32_t item = GetDropDownSelection(panel, kMergeCopyFitPopup);
            if (item >= 1 && item <= 11) SelectCopyFitEntry(static_cast<int16_t>(item));
        }
    } else if (id == kMergeRangeText && change == kTextChangedMessage && !OpenMergeDialog().settingText) {
        // Typing a range means the user wants one. The popup is moved only if it stands elsewhere,
        // so it is not selected again at each keystroke.
        if (GetDropDownSelection(panel, kMergeRangePopup) != kRangeItemRange)
            SelectDropDownItem(panel, kMergeRangePopup, kRangeItemRange);
    } else if (pressed && id == kMergePrefsButton) {
        // Passes this dialog's working copy as the source, so what is changed there is still in
        // the copy when OK here writes the whole block.
        OpenMainPrefsOn(OpenMergeDialog().work.get());
    } else if (pressed && id == kMergeResetButton) {
        Reset(panel);
    }
    // Runs after whichever branch was taken, because ChooseRange and Reset may have changed the
    // mode as well.
    ApplyMergeEnabling(panel);
}

IDialog* VNCVMergeDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    // Without a dialog manager there is no dialog, and the caller gets null.
    return mgr ? mgr->CreateNewDialog(PlugInViewSpec(kMergeDialogRsrcID), IDialog::kMovableModal) : nullptr;
}
RsrcID VNCVMergeDialogCreator::GetOrderedPanelsRsrcID() const { return kMergeDialogPanelListRsrcID; }
RsrcID VNCVMergeDlgMainPanelCreator::GetPanelRsrcID() const { return kMergeMainPanelRsrcID; }
RsrcID VNCVMergeDlgOptionsPanelCreator::GetPanelRsrcID() const { return kMergeOptionsPanelRsrcID; }
