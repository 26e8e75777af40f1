/*
 * Runs the main preferences dialog around one static state whose working copy receives the edits.
 * Open makes a fresh state and starts the modal dialog; InitializeDialogFields loads the copy from
 * the source block or the live preferences and fills the widgets, and the observer reacts to the
 * user meanwhile. On OK, ValidateDialogFields checks the widgets and ApplyDialogFields reads them
 * into the copy, publishes it and tells those who depend on a changed option. Most fields are
 * reached by byte offset into the preferences block, so the offsets here have to match the layout
 * of VNCVAppPrefsRec.
 */
#include "ui/merge/MainPrefsDialog.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "PersistUtils.h"
#include "IPanelControlData.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "core/menus/ProductModeSwitch.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/sources/RecordEngineGlobals.h"
#include "strings/PMStringConversions.h"
#include "ui/merge/MergeDialogIDs.h"
#include "records/settings/MergeModuleMode.h"
#include "ui/prefs/PrefsSource.h"

namespace {

constexpr int32_t kNoDataEmptyError = 349;
constexpr int32_t kDocumentDefinitionNameText = 18;

// There is one state for the whole program, and Open overwrites it. Opening the dialog again while
// it is up would therefore destroy the working copy of the first.
struct MainPrefsState {
    std::unique_ptr<VNCVAppPrefsRec> work;
    // Belongs to the opener; null means the live preferences are the ones being edited.
    VNCVAppPrefsRec* source = nullptr;
    bool fromMenu = false;
    int16_t* flagWord = nullptr;
    // Stays 0 until ApplyDialogFields sets it to 1, so a cancelled dialog ORs nothing into the
    // opener's word.
    int16_t closeMask = 0;
    // Starts at 1, so an exit that does not reach the last line of ApplyDialogFields counts as
    // cancelled.
    int16_t cancelled = 1;
    // Index, 0 or 1, of the missing-data kind whose texts are on screen. The widgets hold that
    // kind's edits until TakeKind stores them.
    int32_t shownKind = 0;
    // The open... fields keep the values found at opening, so that ApplyDialogFields can tell a
    // real change from an OK that changed nothing.
    uint8_t openUseDocumentDefinition = 0;
    uint8_t openRulesModuleOption = 0;
    uint8_t openCompactLayout = 0;
    int16_t openMode = 0;
    bool defaultsRestored = false;
};
MainPrefsState& OpenMainPrefs() {
    static MainPrefsState state;
    return state;
}

// A check box and the preference byte (or 16-bit word) it shows.
struct BoxField {
    WidgetID id;
    std::size_t offset;
    // True when the field is read and written as a whole 16-bit word; otherwise one byte is
    // touched and its neighbour stays as it is.
    bool wide;
    // Shown with its stored value but greyed. Take still reads the box back, so any nonzero byte
    // in the block comes out as 1.
    bool alwaysDisabled;
};
// FillMainPrefs and Take both walk this table, so a new entry is shown and stored without further
// code. A wrong offset would overwrite some other preference on OK.
constexpr BoxField kBoxes[] = {
    {WidgetID{0x1B9B47}, 3128, false, false},  {WidgetID{0x1B9B3E}, 3131, false, false},
    {WidgetID{0x1B9B8B}, 3159, false, false},  {WidgetID{0x1B9B3F}, 3132, false, true},
    {WidgetID{0x1B9B40}, 3133, false, false},  {WidgetID{0x1B9B41}, 3140, false, false},
    {WidgetID{0x1B9B2D}, 3158, false, false},  {WidgetID{0x1B9BFE}, 3129, false, false},
    {WidgetID{0x1B9C1D}, 19073, false, false}, {WidgetID{0x1DB437}, 26208, false, false},
    {WidgetID{0x1B9D6B}, 19639, false, false}, {WidgetID{0x1B9D6C}, 19625, false, false},
    {WidgetID{0x1B9B4B}, 3141, false, false},  {WidgetID{0x1B9B4C}, 3142, false, false},
    {WidgetID{0x1B9B4E}, 3144, false, false},  {WidgetID{0x1B9B4F}, 3147, false, true},
    {WidgetID{0x1B9B50}, 3152, false, true},   {WidgetID{0x1B9B51}, 3156, false, false},
    {WidgetID{0x1B9BFC}, 3151, false, false},  {WidgetID{0x1B9BF3}, 8627, false, false},
    {WidgetID{0x1B9BF4}, 3150, false, false},  {WidgetID{0x1B9BF5}, 8622, false, true},
    {WidgetID{0x1B9BF7}, 19044, false, false}, {WidgetID{0x1B9BF8}, 8621, false, false},
    {WidgetID{0x1B9BF9}, 19045, false, false}, {WidgetID{0x1B9BFA}, 19068, false, false},
    {WidgetID{0x1B9BFD}, 8630, false, false},  {WidgetID{0x1B9BFF}, 19072, false, false},
    {WidgetID{0x1B9D45}, 19636, false, false}, {WidgetID{0x1B9B98}, 22128, false, false},
    {WidgetID{0x1B9C86}, 19614, false, false},  // the low byte of its 16-bit word
    {WidgetID{0x1B9CFF}, 19616, false, false}, {WidgetID{0x1B9C9A}, 19698, false, false},
    {WidgetID{0x1B9C9D}, 19658, true, false},  {WidgetID{0x1B9B8E}, 19069, false, false},
    {WidgetID{0x1B9B8F}, 19070, false, false}, {WidgetID{0x1B9B90}, 19071, false, false},
    {WidgetID{0x1B9B97}, 3124, false, false},
};
constexpr std::size_t kNotesFieldCountOffset = 3136;
constexpr std::size_t kStoredChoiceOffset = 3148;
constexpr std::size_t kMergeItemScopeOffset = 19660;
// This offset and the next two also appear in kBoxes. They have names because ApplyDialogFields
// compares these three bytes with their values at opening.
constexpr std::size_t kUseDocumentDefinitionOffset = 3129;
constexpr std::size_t kRulesModuleOptionOffset = 22128;
constexpr std::size_t kCompactLayoutOffset = 19625;
constexpr std::size_t kTaggerFlagAOffset = 19640;
constexpr std::size_t kTaggerFlagBOffset = 19641;

uint8_t* At(VNCVAppPrefsRec& prefs, std::size_t offset) { return reinterpret_cast<uint8_t*>(&prefs) + offset; }
// Copied bytewise: a plain byte offset promises no alignment for an int16_t, and reading through a
// cast pointer would break the aliasing rules.
int16_t Word(VNCVAppPrefsRec& prefs, std::size_t offset) {
    int16_t value = 0;
    std::memcpy(&value, At(prefs, offset), sizeof value);
    return value;
}
void SetWord(VNCVAppPrefsRec& prefs, std::size_t offset, int16_t value) {
    std::memcpy(At(prefs, offset), &value, sizeof value);
}

// The shown kind's four flags and six texts, in their stored order.
constexpr WidgetID kKindBoxes[] = {kMainPrefsNoDataBox, kMainPrefsNoMatchBox, kMainPrefsBadTagBox,
                                   kMainPrefsMissingBox};
// The first four entries pair with kKindBoxes by index; the last two have no check box. The order
// has to stay that of the stored entries, since ShowKind and TakeKind use one index for both.
constexpr WidgetID kKindTexts[kMissingDataEntries] = {kMainPrefsNoDataText,  kMainPrefsNoMatchText,
                                                      kMainPrefsBadTagText,  kMainPrefsMissingText,
                                                      kMainPrefsEndOfFileText, kMainPrefsStackPadText};

// Overwrites whatever the boxes and texts show, so edits of the kind on screen have to be taken
// first, as SwitchKind does.
void ShowKind(const IPanelControlData* panel, int32_t kind) {
    MissingDataText(&texts)[kMissingDataEntries] = MissingDataTexts(*OpenMainPrefs().work)[kind];
    for (int i = 0; i < 4; ++i) SetWidgetOn(panel, kKindBoxes[i], texts[i].on != 0);
    for (int i = 0; i < kMissingDataEntries; ++i) {
        PMString text;
        MakePMStringFromPStr(text, texts[i].text, false);
        SetWidgetTextTranslatable(panel, kKindTexts[i], text, false);
    }
}

// `kind` has to be the kind now on screen; any other value would file its texts under the wrong
// entry.
void TakeKind(const IPanelControlData* panel, int32_t kind) {
    MissingDataText(&texts)[kMissingDataEntries] = MissingDataTexts(*OpenMainPrefs().work)[kind];
    // Just the four entries with a box get their flag written; the flags of the last two stay as
    // loaded.
    for (int i = 0; i < 4; ++i) texts[i].on = IsWidgetOn(panel, kKindBoxes[i]) ? 1 : 0;
    for (int i = 0; i < kMissingDataEntries; ++i) {
        // Zeroed for each text, so the bytes behind a short text are stored as zeros and not as
        // remains of the text before it. Longer input is cut at 255 bytes, the most a length byte
        // can count.
        PStr255 text{};
        CopyPMStringToPStr(GetWidgetText(panel, kKindTexts[i]), text, 255);
        std::memcpy(texts[i].text, text, sizeof texts[i].text);
    }
}

// Ties the first three texts to their boxes. The fourth text has a box too, but its enabling does
// not depend on it.
void EnableKindTexts(const IPanelControlData* panel) {
    for (int i = 0; i < 3; ++i) EnableWidget(panel, kKindTexts[i], IsWidgetOn(panel, kKindBoxes[i]) ? 1 : 0);
}

// Widgets that only one product mode shows.
constexpr uint32_t kVendoraOnly[] = {0x1B9B30, 0x1B9B31, 0x1B9B33, 0x1B9B34, 0x1B9B35, 0x1B9B37, 0x1B9B38,
                                     0x1B9B39, 0x1B9B3A, 0x1B9B3E, 0x1B9B3F, 0x1B9B8B, 0x1B9B2D, 0x1B9B47,
                                     0x1B9B4B, 0x1B9B4C, 0x1B9B4E, 0x1B9B4F, 0x1B9C9A, 0x1B9C9D, 0x1B9D6C};
constexpr uint32_t kCorvaneOnly[] = {0x1B9BEE, 0x1B9BEF, 0x1B9BF0, 0x1B9BF3, 0x1B9BF4, 0x1B9BF8, 0x1B9BF9,
                                     0x1B9BFD, 0x1B9BFE, 0x1B9C1D, 0x1B9C81, 0x1B9C82, 0x1B9C83, 0x1B9C84,
                                     0x1DB437};

// Frames are left, top, right, bottom. The Vendora panel is 20 units taller (459 against 439), so
// the bottom row moves down with it: widget 0x602 has its top at 399 in one mode and at 419 in the
// other.
struct ModeFrame {
    uint32_t id;
    PMRect corvane;
    PMRect vendora;
};
const ModeFrame kModeFrames[] = {
    {0x602, {546, 399, 655, 419}, {546, 419, 655, 439}},    {0x603, {546, 369, 655, 389}, {546, 389, 655, 409}},
    {0x1B9BED, {334, 369, 422, 389}, {334, 389, 422, 409}}, {0x1B9CFE, {440, 369, 528, 389}, {440, 389, 528, 409}},
    {0x1B9D15, {546, 339, 655, 359}, {546, 359, 655, 379}}, {0x1B9B52, {334, 5, 655, 119}, {334, 5, 655, 143}},
    {0x1B9B36, {156, 25, 292, 45}, {140, 46, 268, 66}},     {0x1B9B53, {14, 304, 327, 392}, {14, 304, 327, 412}},
    {0x1B9B40, {143, 22, 247, 40}, {143, 36, 247, 54}},     {0x1B9B41, {12, 22, 296, 40}, {10, 55, 176, 73}},
    {0x1B9B54, {14, 5, 327, 296}, {14, 5, 327, 297}},       {0x1B9BFF, {12, 182, 296, 200}, {12, 162, 296, 180}},
    {0x1B9D45, {12, 202, 316, 220}, {12, 182, 296, 200}},   {0x1B9C86, {12, 162, 296, 180}, {12, 142, 296, 160}},
    {0x1B9B51, {12, 242, 316, 260}, {12, 122, 306, 140}},   {0x1B9D6B, {12, 262, 316, 280}, {12, 242, 316, 260}},
    {0x1B9B8C, {334, 132, 655, 217}, {334, 162, 655, 247}}, {0x1B9B91, {334, 227, 655, 296}, {334, 257, 655, 326}},
    {0x1B9C53, {28, 400, 125, 416}, {28, 420, 125, 436}},   {0x1B9C54, {130, 399, 262, 419}, {130, 419, 262, 439}},
};

}  // namespace

// Sets absolute frames and not shifts from the current ones, so a second call for the same mode
// changes nothing.
void LayOutMainPrefs(const IPanelControlData* panel, int16_t mode) {
    const bool vendora = mode == kVendoraMode;
    PMRect frame;
    GetWidgetFrame(panel, kMainPrefsPanel, &frame);
    frame.Right(668);
    frame.Bottom(vendora ? 459 : 439);
    SetWidgetFrame(panel, kMainPrefsPanel, frame);
    for (uint32_t id : kVendoraOnly) {
        ShowWidget(panel, WidgetID{id}, vendora ? 1 : 0);
        // A hidden widget is disabled as well. This also enables boxes that kBoxes marks as always
        // disabled, such as 0x1B9B3F in Vendora mode, which is why FillMainPrefs has to run after
        // the layout.
        EnableWidget(panel, WidgetID{id}, vendora ? 1 : 0);
    }
    for (uint32_t id : kCorvaneOnly) {
        ShowWidget(panel, WidgetID{id}, vendora ? 0 : 1);
        if (id != 0x1B9CFF) EnableWidget(panel, WidgetID{id}, vendora ? 0 : 1);
    }
    // Handled apart from the list because just its visibility follows the mode; whether it is
    // enabled is left alone.
    ShowWidget(panel, WidgetID{0x1B9CFF}, vendora ? 0 : 1);
    SetWidgetTextTranslatable(panel, kMainPrefsErrorsTitle,
                              PMString(vendora ? "0x1B9B00kVNCVMainPrefsErrorFlagsTitleKey"
                                               : "0x1B9B00kVNCVMainPrefsErrorStringsTitleKey"),
                              true);
    SetWidgetTextTranslatable(panel, kMainPrefsLinksTitle,
                              PMString(vendora ? "0x1B9B00kVNCVMainPrefsPlaceholdersFrameTitleKey"
                                               : "0x1B9B00kVNCVMainPrefsVarLinksTitleKey"),
                              true);
    for (const ModeFrame& f : kModeFrames) SetWidgetFrame(panel, WidgetID{f.id}, vendora ? f.vendora : f.corvane);
}

namespace {

// Scope 1 alone greys the frame-text box. Has to run after each change of the radios, whether by
// the user or by FillMainPrefs.
void EnableScope(const IPanelControlData* panel) {
    EnableWidget(panel, kMainPrefsFrameTextBox, IsWidgetOn(panel, kMainPrefsScope0Radio) || IsWidgetOn(panel, kMainPrefsScope2Radio) ? 1 : 0);
}

// Runs at opening and again after Restore defaults, so it sets enabled states as well as values
// and does not count on a fresh dialog.
void FillMainPrefs(const IPanelControlData* panel) {
    VNCVAppPrefsRec& work = *OpenMainPrefs().work;
    for (const BoxField& box : kBoxes)
        SetWidgetOn(panel, box.id, box.wide ? Word(work, box.offset) != 0 : *At(work, box.offset) != 0);
    SetWidgetTextTranslatable(panel, kMainPrefsNotesCountText,
                              PMString(std::to_string(Word(work, kNotesFieldCountOffset)).c_str(), PMString::kNoTranslate),
                              false);
    // The stored choice counts from 1 and the popup from 0: a stored 3 selects item 2, and Take
    // adds the 1 back.
    SelectDropDownItem(panel, kMainPrefsStoredChoicePopup, Word(work, kStoredChoiceOffset) - 1);
    // A stored scope other than 1 or 2 shows as scope 0, and OK then stores 0 for it.
    const int16_t scope = Word(work, kMergeItemScopeOffset);
    const WidgetID scopeOn = scope == 1 ? kMainPrefsScope1Radio : scope == 2 ? kMainPrefsScope2Radio : kMainPrefsScope0Radio;
    for (WidgetID id : {kMainPrefsScope0Radio, kMainPrefsScope1Radio, kMainPrefsScope2Radio}) SetWidgetOn(panel, id, id == scopeOn);
    ShowKind(panel, OpenMainPrefs().shownKind);
    SelectDropDownItem(panel, kMainPrefsKindPopup, OpenMainPrefs().shownKind);
    // The tagger button needs three things at once: both flags nonzero and Vendora mode in force.
    ShowWidget(panel, kMainPrefsTaggerButton,
               *At(work, kTaggerFlagAOffset) && *At(work, kTaggerFlagBOffset) && ActiveModeWord == kVendoraMode ? 1 : 0);
    EnableKindTexts(panel);
    EnableWidget(panel, kMainPrefsExportButton, 1);
    // Undoes what LayOutMainPrefs enabled for these boxes, so it has to come after the layout.
    for (const BoxField& box : kBoxes)
        if (box.alwaysDisabled) EnableWidget(panel, box.id, 0);
    EnableWidget(panel, kMainPrefsStoredChoicePopup, 0);
    EnableWidget(panel, WidgetID{0x1B9B41}, 1);
    for (uint32_t id : {0x1B9B92u, 0x1B9B94u, 0x1B9B95u, 0x1B9B96u}) EnableWidget(panel, WidgetID{id}, 1);
    EnableScope(panel);
    SelectDropDownItem(panel, kMainPrefsModePopup, ActiveModeWord == kVendoraMode ? 1 : 0);
    // Opened from another dialog, the popup shows the mode but is greyed; ApplyDialogFields tests
    // fromMenu again before it switches.
    EnableWidget(panel, kMainPrefsModePopup, OpenMainPrefs().fromMenu ? 1 : 0);
    EnableWidget(panel, kMainPrefsModeLabel, OpenMainPrefs().fromMenu ? 1 : 0);
}

// Reads plain digits. A sign, a space, a letter or a number above 65535 gives 0, as does empty
// text; ValidateDialogFields refuses 0, so the causes need no telling apart.
int32_t NotesFieldCount(const IPanelControlData* panel) {
    const std::string text = GetWidgetText(panel, kMainPrefsNotesCountText).GetUTF8String();
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Tested after each digit, so the value never gets past 655359 and cannot overflow,
        // however long the text is.
        if (value > 0xFFFF) return 0;
    }
    return value;
}

// The reverse of FillMainPrefs, run on OK. The notes count has passed validation by then, so it
// lies between 1 and 3 and fits the 16-bit word.
void Take(const IPanelControlData* panel) {
    VNCVAppPrefsRec& work = *OpenMainPrefs().work;
    TakeKind(panel, OpenMainPrefs().shownKind);
    SetWord(work, kNotesFieldCountOffset, static_cast<int16_t>(NotesFieldCount(panel)));
    for (const BoxField& box : kBoxes) {
        if (box.wide) SetWord(work, box.offset, IsWidgetOn(panel, box.id) ? 1 : 0);
        else *At(work, box.offset) = IsWidgetOn(panel, box.id) ? 1 : 0;
    }
    // A popup without a selection gives a negative index; the stored choice is then kept.
    if (const int32_t choice = GetDropDownSelection(panel, kMainPrefsStoredChoicePopup); choice >= 0)
        SetWord(work, kStoredChoiceOffset, static_cast<int16_t>(choice + 1));
    SetWord(work, kMergeItemScopeOffset,
            IsWidgetOn(panel, kMainPrefsScope0Radio) ? 0 : IsWidgetOn(panel, kMainPrefsScope1Radio) ? 1 : 2);
}

// Stores the texts on screen under the old kind before shownKind changes. In the other order they
// would land in the newly chosen kind and the edits of the old one would be lost.
void SwitchKind(const IPanelControlData* panel) {
    TakeKind(panel, OpenMainPrefs().shownKind);
    const int32_t kind = GetDropDownSelection(panel, kMainPrefsKindPopup);
    // Anything but item 1, also no selection, becomes kind 0, which keeps the index within the two
    // kinds.
    OpenMainPrefs().shownKind = kind == 1 ? 1 : 0;
    ShowKind(panel, OpenMainPrefs().shownKind);
    EnableKindTexts(panel);
}

// The defaults go into the working copy only: the live block is untouched
// until Apply, so Cancel really cancels.
void RestoreDefaults(const IPanelControlData* panel) {
    if (!AskAbortOrContinueKey("0x1B9C00kVNCVMainPrefsConfirmRestoreDefaultsKey", false, 2)) return;
    VNCVAppPrefsRec& live = AppPrefs();
    // SetDefaultAppPrefs takes no block and works on the live one, so the working copy is lent to
    // it there and the live content is put back afterwards. An early return between these steps
    // would leave the defaults in force without an OK. The saved copy is on the heap because the
    // record is more than 26,000 bytes long.
    const auto saved = std::make_unique<VNCVAppPrefsRec>(live);
    // Put in before the reset, so a field that the reset leaves alone keeps the working copy's
    // value and not the live one.
    live = *OpenMainPrefs().work;
    SetDefaultAppPrefs(true);
    *OpenMainPrefs().work = live;
    live = *saved;
    // Remembered for ApplyDialogFields, which tells the rules module; a cancelled dialog sends no
    // such notice.
    OpenMainPrefs().defaultsRestored = true;
    FillMainPrefs(panel);
}

void OpenSubDialog(int32_t view) {
    // The sub-dialogs edit this dialog's working copy.
    PrefsDialogSource = OpenMainPrefs().work.get();
    OpenPluginDialogEx(RsrcID{static_cast<uint32_t>(view)}, IDialog::kMovableModal, 0, -1, -1, 0);
    // Cleared as soon as the sub-dialog is gone. Open frees the working copy later, and a pointer
    // left here would then dangle.
    PrefsDialogSource = nullptr;
}

// Every document carrying its own definition was turned on or off: the
// definition in use follows at once.
void FollowDocumentDefinitionChoice(uint8_t before, uint8_t after) {
    if (before == after) return;
    InterfacePtr<IDocument> front(GetFrontDocument());
    // Turned off: the front document's definition is loaded again. With no document in front the
    // definition in use stays.
    if (!after) {
        if (front) ReloadDocumentRecordDefinition(::GetUIDRef(front));
        return;
    }
    PStr255 text{};
    GetMessagePStr(text, kDocumentDefinitionNameText);
    // One length byte and up to 31 characters; a message text of 40 characters is cut to its first
    // 31.
    uint8_t name[32] = {};
    name[0] = std::min<uint8_t>(text[0], 31);
    std::memcpy(name + 1, text + 1, name[0]);
    // The definition the front document carries comes in under that name;
    // a document without one, or none in front, takes the name's own.
    if (front && LoadFrontDocumentDefinitionAs(name) != -6002) return;
    // Reached when no document is in front or when the load above returned -6002. Any other
    // result, success or not, has ended the work there.
    LoadRecordDefinitionAndRules(name);
    if (!front) std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
}

// Blocks until the dialog closes and then reads the state that the controller left. True needs
// both a dialog that opened and an ApplyDialogFields that ran to its end.
bool Open(VNCVAppPrefsRec* source, bool fromMenu, int16_t* flagWord) {
    MainPrefsState& state = OpenMainPrefs();
    state = MainPrefsState{};
    state.work = std::make_unique<VNCVAppPrefsRec>();
    state.source = source;
    state.fromMenu = fromMenu;
    state.flagWord = flagWord;
    const bool opened = OpenPluginDialogEx(kMainPrefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    const bool taken = opened && state.cancelled == 0;
    // From here on Update finds no working copy and returns early.
    state.work.reset();
    return taken;
}

}  // namespace

bool OpenMainPrefsFromMenu(int16_t* flagWord) { return Open(nullptr, true, flagWord); }
bool OpenMainPrefsOn(VNCVAppPrefsRec* source) { return Open(source, false, nullptr); }

void VNCVMainPrefsDialogController::InitializeDialogFields() {
    MainPrefsState& state = OpenMainPrefs();
    // Covers a dialog that came up without Open; with no source set it then edits a copy of the
    // live preferences.
    if (!state.work) state.work = std::make_unique<VNCVAppPrefsRec>();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *state.work = state.source ? *state.source : AppPrefs();
    state.shownKind = 0;
    state.cancelled = 1;
    state.defaultsRestored = false;
    // The layout goes first: it enables whole groups of widgets, and FillMainPrefs then greys the
    // ones that have to stay disabled.
    LayOutMainPrefs(panel, ActiveModeWord);
    FillMainPrefs(panel);
    // Taken once the copy is loaded and before the user can change anything; Take later overwrites
    // these bytes in the copy.
    state.openUseDocumentDefinition = *At(*state.work, kUseDocumentDefinitionOffset);
    state.openRulesModuleOption = *At(*state.work, kRulesModuleOptionOffset);
    state.openCompactLayout = *At(*state.work, kCompactLayoutOffset);
    state.openMode = ActiveModeWord;
}

// Returns the widget that has to be corrected, which keeps the dialog open, or kInvalidWidgetID
// when the fields may be applied.
WidgetID VNCVMainPrefsDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The reports write at most three notes fields, whatever the mode.
    const int32_t notes = NotesFieldCount(panel);
    if (notes < 1 || notes > 3) {
        CAlert::Beep();
        return kMainPrefsNotesCountText;
    }
    if (GetWidgetText(panel, kMainPrefsNoDataText).IsEmpty()) {
        CAlert::Beep();
        ShowErrorAlert(nullptr, kNoDataEmptyError);
        return kMainPrefsNoDataText;
    }
    return kInvalidWidgetID;
}

// The order matters: widgets into the copy, copy into the live block, then the file. The mode
// switch and the notices come after that, so code they call finds the new preferences in the live
// block.
void VNCVMainPrefsDialogController::ApplyDialogFields(WidgetID) {
    MainPrefsState& state = OpenMainPrefs();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    Take(panel);
    AppPrefs() = *state.work;
    WriteAppPrefs();
    // The opening dialog holds its own copy of the whole block. Without this line its later OK
    // would write the old values back over the ones just stored.
    if (state.source) *state.source = *state.work;
    // Item 1 of the popup is Vendora; any other selection, or none, counts as mode 0.
    const int16_t mode = GetDropDownSelection(panel, kMainPrefsModePopup) == 1 ? kVendoraMode : 0;
    if (state.fromMenu && mode != state.openMode) SwitchProductMode(mode, 0);
    FollowDocumentDefinitionChoice(state.openUseDocumentDefinition, *At(*state.work, kUseDocumentDefinitionOffset));
    state.closeMask = 1;
    MergeState.preferencesChanged = 1;
    if (state.defaultsRestored) NotifyRulesDefaultsRestored();
    // The rules module and the links panel hear of a change only when the option differs from its
    // value at opening. The links panel's hook may be null.
    if (*At(*state.work, kRulesModuleOptionOffset) != state.openRulesModuleOption) NotifyRulesReloaded();
    if (*At(*state.work, kCompactLayoutOffset) != state.openCompactLayout && LinksPanelRefreshHook)
        LinksPanelRefreshHook();
    // Set last, because Open takes 0 as the sign that the work above is done.
    state.cancelled = 0;
}

void VNCVMainPrefsDialogController::UserCancelled() { OpenMainPrefs().cancelled = 1; }

// Drops both pointers, which belong to the opener and may not outlive its call. Other bits already
// set in the flag word survive, since the mask is ORed in.
void VNCVMainPrefsDialogController::ClosingDialog() {
    MainPrefsState& state = OpenMainPrefs();
    state.source = nullptr;
    if (state.flagWord) *state.flagWord |= state.closeMask;
    state.flagWord = nullptr;
}

namespace {
// AutoAttach and AutoDetach walk the same two lists, so each widget attached is also detached. A
// button added here needs its branch in Update as well.
constexpr WidgetID kPressed[] = {kMainPrefsAboutButton, kMainPrefsRestoreDefaultsButton, kMainPrefsTaggerButton,
                                 kMainPrefsExportButton, WidgetID{0x1B9BEE}, WidgetID{0x1B9BEF},
                                 WidgetID{0x1B9CFE}, WidgetID{0x1B9BED}};
constexpr WidgetID kMainPrefsStates[] = {kMainPrefsNoDataBox,   kMainPrefsNoMatchBox,  kMainPrefsBadTagBox,
                                kMainPrefsMissingBox,  kMainPrefsScope0Radio, kMainPrefsScope1Radio,
                                kMainPrefsScope2Radio};
}  // namespace

void VNCVMainPrefsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kMainPrefsKindPopup, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kPressed) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kMainPrefsStates) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
}

void VNCVMainPrefsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kMainPrefsKindPopup, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kPressed) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kMainPrefsStates) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
}

// The guard on the working copy matters because the handlers below dereference it without asking,
// and a notice may come while no copy exists.
void VNCVMainPrefsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel || !OpenMainPrefs().work) return;
    const uint32_t id = view->GetWidgetID().Get();
    // The protocol is tested too, since check boxes and radio buttons send the same message
    // through the tri-state interface.
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (id == kMainPrefsKindPopup.Get() && change == kPopupChangedMessage) {
        SwitchKind(panel);
    } else if (protocol == ProtocolID{IID_ITRISTATECONTROLDATA.Get()}) {
        // Boxes and radios just refresh what is enabled; their values stay in the widgets until
        // OK.
        EnableKindTexts(panel);
        EnableScope(panel);
    } else if (pressed) {
        if (id == kMainPrefsAboutButton.Get()) CAlert::AboutBox(PMString("0x1B9B00kVNCVAboutBoxStringKey"));
        else if (id == kMainPrefsRestoreDefaultsButton.Get()) RestoreDefaults(panel);
        else if (id == kMainPrefsTaggerButton.Get()) OpenSubDialog(260);
        else if (id == kMainPrefsExportButton.Get()) OpenSubDialog(266);
        else if (id == 0x1B9BEE) OpenSubDialog(267);
        else if (id == 0x1B9BEF) OpenSubDialog(287);
        else if (id == 0x1B9CFE) OpenSubDialog(307);
        else if (id == 0x1B9BED) OpenSubDialog(276);
    }
}
