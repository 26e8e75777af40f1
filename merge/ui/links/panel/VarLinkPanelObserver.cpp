/*
 * Keeps the links panel in step with the selection and carries out its commands. A new selection
 * goes through ReadSelection, which sorts it into a kind, reads the link found there into link_,
 * shows it and then sets the state of the widgets. Widget messages arrive in Update, which hands
 * choices to HandleChoice and presses to HandlePress. Assigning, removing, merging and proofing
 * pass the stored text range, cells or items to the suite that fits kind_. The editing dialogs are
 * given PanelRefreshFlag, and Refresh rebuilds the lists only when that word is set.
 */
#include "ui/links/panel/VarLinkPanelObserver.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CmdUtils.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IItemLockUtils.h"
#include "IPanelControlData.h"
#include "ISelectionManager.h"
#include "ISelectionMessage.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/ActiveModeWord.h"
#include "core/CoreGlobals.h"
#include "core/actions/SelectedItems.h"
#include "core/menus/PanelWindow.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PaletteCalls.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "links/AttachedData.h"
#include "links/tagger/SequenceKeyFormat.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/frames/KeyedCommandSequence.h"
#include "engine/run/prepare/OutputPreparation.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "system/HostServices.h"
#include "system/SystemServices.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DbDefsDialog.h"
#include "ui/data/PriceStyleDialog.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/links/AssignPhDialog.h"
#include "ui/links/VariableLinksDialog.h"
#include "ui/widgets/RGBColorNames.h"
#include "ui/links/panel/VarLinkPanelIDs.h"
#include "ui/links/panel/VarLinkPanelRecord.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"

namespace {

// Goes into EngineStatus together with the name of the missing definition in EngineErrorText;
// ReportMissing sets both.
constexpr int16_t kVlpMissingDefinitionStatus = 105;
constexpr int16_t kVlpNoRulesModuleStatus = 319;
// CheckRule turns this answer of the rules module into kVlpNoRulesModuleStatus.
constexpr int16_t kVlpRulesModuleAbsent = -1018;
constexpr int16_t kVlpReplaceQuestion = 8;
// Bounds the loop that asks for rules one index at a time, should the end of the list never be
// reported.
constexpr int32_t kVlpMaxRules = 1500;
// RebuildLists offers rules of this type alone; others are passed over but still use up an index.
constexpr int16_t kVlpRuleTypeLink = 1;

// Icons of the mode toggle, the lock and the expand button.
constexpr int32_t kVlpIconTableTagging = 20007, kVlpIconTextLinked = 20005, kVlpIconTextLocked = 20006,
                  kVlpIconTextFree = 20004, kVlpIconItemLinked = 20009, kVlpIconItemLocked = 20010,
                  kVlpIconItemFree = 20008;
// The two Off icons show the same lock state while nothing is selected.
constexpr int32_t kVlpIconLocked = 20109, kVlpIconUnlocked = 20111, kVlpIconLockedOff = 20110,
                  kVlpIconUnlockedOff = 20112;
// The icon for the expanded state is the next number, 20728; the code adds 1 to this one, so the
// two must stay neighbours.
constexpr int32_t kVlpIconCollapsed = 20727;
constexpr RsrcID kVlpTaggerPrefsRsrcID{260};

// The price mode's heights for one, two and three notes.
constexpr double kVlpPriceHeights[3] = {294, 342, 414};
constexpr double kVlpPriceWidth = 362;

// The selected page items, a group as itself: its kind is that of its
// first item.
void VlpSelectedItems(IActiveContext* context, UIDList* items) {
    *items = UIDList();
    // A missing context, selection or suite leaves the list empty, which callers take as no items
    // selected.
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    InterfacePtr<IVNCVSuiteFrame> suite(
        selection ? static_cast<IVNCVSuiteFrame*>(selection->QueryIntegratorSuite(IID_IVNCVSUITEFRAME)) : nullptr);
    if (suite) suite->GetSelectedItems(*items, 1);
}

RsrcID VlpIcon(int32_t id) { return RsrcID{static_cast<uint32_t>(id)}; }

InterfacePtr<IActiveContext> VlpContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), IID_IACTIVECONTEXT);
}

bool VlpHasDocument() {
    InterfacePtr<IActiveContext> context = VlpContext();
    InterfacePtr<IDocument> document(context ? context->QueryContextDocument() : nullptr);
    return document != nullptr;
}

// Compares two length-prefixed names without regard to case, but only for a to z: "Shop" equals
// "SHOP" because 's' (115) becomes 'S' (83). Bytes outside that range, accented letters among
// them, must match exactly.
bool VlpNamesEqual(const uint8_t* a, const uint8_t* b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; ++i) {
        uint8_t x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<uint8_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// An empty name picks entry 0, which is the none entry in the rule, criteria and style drop-downs
// and the first record in the record drop-down. A name the drop-down lacks is added to it, so an
// entry need not exist in the definition in use.
void VlpShowName(const IPanelControlData* panel, WidgetID id, const uint8_t* name) {
    if (name[0] == 0) {
        SelectDropDownItem(panel, id, 0);
        return;
    }
    uint8_t added = 0;
    SelectOrAddDropDownItemPStr(panel, id, name, false, &added);
}

// The definition the front document's settings name; false when it names
// none.
bool VlpDocumentDefinitionName(uint8_t* name) {
    // The name is written only once the settings have been read, so a caller that looks at it
    // after false must have filled it beforehand.
    const UIDRef document = FrontDocumentRef();
    if (document.IsNil()) return false;
    DocumentSettingsRecord settings{};
    if (SetDocumentAttachedData(document, 1, &settings, ActiveModeWord) != 1) return false;
    // The stored length is cut to 31 before the copy, so that name and length byte fit the
    // caller's 32 bytes: a stored length of 40 copies 31 characters.
    const uint8_t length = std::min<uint8_t>(settings.definitionName[0], 31);
    name[0] = length;
    std::memcpy(name + 1, settings.definitionName + 1, length);
    return length > 0;
}

PMString VlpText(const uint8_t* text) { return UntranslatedPStr(text); }

// The clipboard's plain text as a note or key takes it: NUL bytes dropped,
// at most 255 bytes; empty when the clipboard holds no text. Plain text is
// the platform's 8-bit encoding, one byte a character, so the cut never
// splits one.
PMString VlpClipboardText() {
    // The first call passes no buffer and only asks for the length; the second fetches the bytes.
    // The buffer starts as zeros, so any part the second call leaves unfilled goes out with the
    // NUL bytes.
    int32_t length = 0;
    if (GetClipboardText(nullptr, 0, &length, nullptr) != 0 || length <= 0) return PMString("", PMString::kNoTranslate);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    GetClipboardText(nullptr, 0, &length, bytes.data());
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    if (bytes.size() > 255) bytes.resize(255);
    PMString text;
    text.SetPlatformString(bytes);
    // Pasted text must not be taken for a string key and looked up when a widget shows it.
    text.SetTranslatable(false);
    return text;
}

// The column a column drop-down names: its index, -1 (up to the last
// column) for its last entry.
int32_t VlpChosenColumn(const IPanelControlData* panel, WidgetID id) {
    // With a tagger count of 4 the drop-down holds the first column, columns 1 to 3 and the last
    // column, five entries in all. Entry 2 gives 2, entry 4 gives -1, and so does having no
    // choice.
    const int32_t chosen = GetDropDownSelection(panel, id);
    return chosen < 0 || chosen == GetDropDownCount(panel, id) - 1 ? -1 : chosen;
}

// The search criteria or style record chosen in its drop-down (entry 0 is
// the none entry), kept only when the definition in use holds it.
void VlpChosenDefinedName(const IPanelControlData* panel, WidgetID id, uint8_t* name) {
    // Set first, so that each way out leaves a valid name. The caller's buffer must hold 32 bytes.
    name[0] = 0;
    if (GetDropDownSelection(panel, id) <= 0) return;
    GetDropDownSelectionPStr(panel, id, -1, name, 32);
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    SearchCriteria* criteria = nullptr;
    StyleRecord* style = nullptr;
    // The drop-down alone is no proof that the record exists, since VlpShowName adds names it does
    // not find. The lookup picks criteria for the criteria drop-down and styles for whatever other
    // widget is passed.
    const bool held = definition && (id == kVlpCriteriaPopup
                                         ? FindSearchCriteriaByName(definition, name, &criteria, nullptr, 0) == 0 && criteria
                                         : FindStyleRecordByName(definition, name, &style, 0) == 0 && style);
    if (!held) name[0] = 0;
}

// The merge mode's two lists stand side by side and reach down to the
// panel's bottom edge, whatever height the panel was given (never above
// their own top).
constexpr PMReal kVlpListBottomMargin = 8;
void VlpFitLists(const IPanelControlData* panel, PMReal panelHeight) {
    // The price mode does without the two lists, so there is nothing to fit.
    if (!panel || ActiveModeWord == 1) return;
    for (WidgetID id : {kVlpRecordList, kVlpRuleList}) {
        IControlView* list = panel->FindWidget(id);
        if (!list) continue;
        const PMRect f = list->GetFrame();
        // A panel 400 high puts the bottom edge at 392. If the panel ends above the list's top,
        // the larger value keeps the frame at height zero instead of turning it upside down.
        list->SetFrame(PMRect(f.Left(), f.Top(), f.Right(), std::max(f.Top(), panelHeight - kVlpListBottomMargin)));
    }
}

// The label of an extraction record's key type, followed by ":".
PMString VlpKeyTypeLabel(int16_t type) {
    // The direct key's label serves type 0 and also each type not tested below, such as 2 or 4.
    const char* key = "0x1B9B00kVNCVVariableLinkOptionsKeyTypePopupDirectKey";
    if (type == 1) key = "0x1B9B00kVNCVVariableLinkOptionsKeyTypePopupLinkOnPageKey";
    if (type == 3) key = "0x1B9B00kVNCVVariableLinkOptionsKeyTypePopupPreviousTextKey";
    if (type == 5) key = "0x1B9B00kVNCVVariableLinkOptionsKeyTypePopupCurrentTextKey";
    if (type == 6) key = "0x1B9B00kVNCVVariableLinkOptionsKeyTypePopupPreviousKeyKey";
    PMString label(key, PMString::kTranslateDuringCall);
    label.Append(PMString(":", PMString::kNoTranslate));
    // The key has been translated and a colon added, so the result is finished text and no longer
    // a key to look up.
    label.SetTranslatable(false);
    return label;
}

void VlpSetTitle(const IPanelControlData* panel, WidgetID id, const char* key) {
    SetWidgetText(panel, id, PMString(key));
}

}  // namespace

// Fixes the width by the host language and leaves the height to the base class: in English a wish
// for 500 by 400 comes back 362 wide, with whatever height the base class allows.
PMPoint VNCVVarLinkPanelControlView::ConstrainDimensions(const PMPoint& wanted) const {
    const PMPoint clamped = CIDErasablePanelView::ConstrainDimensions(wanted);
    return PMPoint(HostLanguageIsEnglish ? 362 : 461, clamped.Y());
}

// The two arguments are not used; the lists are fitted to the height of the view's frame as it
// stands.
void VNCVVarLinkPanelControlView::Resized(PMReal, PMReal) {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (view) VlpFitLists(panel.get(), view->GetFrame().Height());
}

VNCVVarLinkPanelObserver::~VNCVVarLinkPanelObserver() = default;

// The pointer handed back carries no reference for the caller, who must neither release it nor
// keep it beyond the observer's life.
IPanelControlData* VNCVVarLinkPanelObserver::Panel() const {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel.get();  // the panel's own, alive while its observer is
}

// The protocol passed here must be the one DetachFromPanelWidget gets later for the same widget,
// or the two calls do not cancel out. AttachAll sees to that by feeding both from one table.
void VNCVVarLinkPanelObserver::AttachToPanelWidget(WidgetID id, PMIID protocol) {
    IPanelControlData* panel = Panel();
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(id) : nullptr, IID_ISUBJECT);
    AttachTo(subject, ProtocolID{protocol.Get()});
}

void VNCVVarLinkPanelObserver::DetachFromPanelWidget(WidgetID id, PMIID protocol) {
    IPanelControlData* panel = Panel();
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(id) : nullptr, IID_ISUBJECT);
    DetachFrom(subject, ProtocolID{protocol.Get()});
}

void VNCVVarLinkPanelObserver::AttachAll(bool attach) {
    struct Watched {
        WidgetID id;
        PMIID protocol;
    };
    // Each widget is watched on the interface that holds its value: buttons on the boolean data,
    // check boxes on the tri-state data, drop-downs on the string list and lists on the list data.
    // The criteria, style and column drop-downs are left out, so a pick there runs nothing until a
    // command reads them.
    static const Watched kWatched[] = {
        {kVlpMergeNow, IID_IBOOLEANCONTROLDATA},     {kVlpNext, IID_IBOOLEANCONTROLDATA},
        {kVlpPrevious, IID_IBOOLEANCONTROLDATA},     {kVlpRemove, IID_IBOOLEANCONTROLDATA},
        {kVlpAssign, IID_IBOOLEANCONTROLDATA},       {kVlpRefresh, IID_IBOOLEANCONTROLDATA},
        {kVlpTaggerPrefs, IID_IBOOLEANCONTROLDATA},  {kVlpPreflight, IID_IBOOLEANCONTROLDATA},
        {kVlpModeToggle, IID_IBOOLEANCONTROLDATA},   {kVlpEditRecord, IID_IBOOLEANCONTROLDATA},
        {kVlpCheckRule, IID_IBOOLEANCONTROLDATA},    {kVlpEditCriteria, IID_IBOOLEANCONTROLDATA},
        {kVlpEditStyle, IID_IBOOLEANCONTROLDATA},    {kVlpEditDefinitions, IID_IBOOLEANCONTROLDATA},
        {kVlpExpand, IID_IBOOLEANCONTROLDATA},       {kVlpLock, IID_ITRISTATECONTROLDATA},
        {kVlpPreview, IID_ITRISTATECONTROLDATA},     {kVlpMethod, IID_ISTRINGLISTCONTROLDATA},
        {kVlpKeyEntryPopup, IID_ISTRINGLISTCONTROLDATA}, {kVlpRecordPopup, IID_ISTRINGLISTCONTROLDATA},
        {kVlpRulePopup, IID_ISTRINGLISTCONTROLDATA}, {kVlpRecordList, IID_ILISTCONTROLDATA},
        {kVlpRuleList, IID_ILISTCONTROLDATA},        {kVlpKeyPaste, IID_IBOOLEANCONTROLDATA},
        {kVlpNote1Paste, IID_IBOOLEANCONTROLDATA},   {kVlpNote2Paste, IID_IBOOLEANCONTROLDATA},
        {kVlpNote3Paste, IID_IBOOLEANCONTROLDATA},   {kVlpAuxKeysPaste, IID_IBOOLEANCONTROLDATA},
    };
    for (const Watched& w : kWatched) {
        if (attach)
            AttachToPanelWidget(w.id, w.protocol);
        else
            DetachFromPanelWidget(w.id, w.protocol);
    }
}

// The lists are filled before the widgets are watched, so filling them cannot reach HandleChoice,
// which may assign a link on a mere choice. ReadSelection comes last because it picks entries in
// the filled lists.
void VNCVVarLinkPanelObserver::AutoAttach() {
    ActiveSelectionObserver::AutoAttach();
    const VNCVAppPrefsRec& prefs = AppPrefs();
    expanded_ = prefs.linkPanelExpanded != 0;
    // The height is stored as a whole number in units of 1/65536: 19693568 stands for 300.5. Zero
    // or less means that none was stored, and the present value stays.
    if (prefs.linkPanelSplitPosition > 0) LinkPanelExpandedHeight = prefs.linkPanelSplitPosition / 65536.0;
    attached_ = true;
    RebuildLists(true);
    AttachAll(true);
    ReadSelection();
}

void VNCVVarLinkPanelObserver::AutoDetach() {
    // Stored only while expanded, so that the collapsed height never replaces the one to return
    // to.
    if (expanded_ && LinkPanelCurrentHeight > 0) {
        LinkPanelExpandedHeight = LinkPanelCurrentHeight;
        // Adding 0.5 before the cut to a whole number rounds to the nearest unit.
        AppPrefs().linkPanelSplitPosition = static_cast<int32_t>(LinkPanelCurrentHeight * 65536.0 + 0.5);
        WriteAppPrefs();
    }
    AttachAll(false);
    attached_ = false;
    ActiveSelectionObserver::AutoDetach();
}

void VNCVVarLinkPanelObserver::HandleSelectionChanged() { ReadSelection(); }

// Acts only when the plug-in's own frame suite is among the changed ones, and once at most, as it
// returns after the first match. For page items the link is read again; for text and cells the
// link already in link_ is shown.
void VNCVVarLinkPanelObserver::HandleSelectionAttributeChanged(ISelectionMessage* message) {
    for (PMIID suite : message->GetChangedSuites()) {
        if (suite != IID_IVNCVSUITEFRAME) continue;
        if (kind_ == kPanelTextFrames || kind_ == kPanelOtherItems) ReadLink();
        ShowLink();
        UpdateStates();
        return;
    }
}

// Mode word 1 is the price mode; each other value is treated here as the merge mode.
bool VNCVVarLinkPanelObserver::PriceMode() const { return ActiveModeWord == 1; }

void VNCVVarLinkPanelObserver::ReadSelection() {
    // Reading a link selects what it was read from, which tells this
    // observer again.
    if (reading_) return;
    // Must be set before the reading starts and cleared after it: left set, it would make the
    // panel ignore each later selection.
    reading_ = true;
    ReadSelectionOnce();
    reading_ = false;
}

// Selection kinds 2, 3 and 5 are text, table cells and page items; with another kind the panel
// falls back to kPanelNothing. The closing calls depend on their order: ReadLink can still reset
// kind_, ShowLink fills the drop-downs and the lock, and the last two read those widgets.
void VNCVVarLinkPanelObserver::ReadSelectionOnce() {
    previousKind_ = kind_;
    kind_ = kPanelNothing;
    InterfacePtr<IActiveContext> context = VlpContext();
    const int16_t suiteKind = GetSelectionSuiteKind(context.get());
    IPanelControlData* panel = Panel();
    if (suiteKind == 2 || suiteKind == 3) {
        kind_ = suiteKind == 2 ? kPanelText : kPanelCells;
        // Text and cells get back the mode last chosen with the toggle. Page items force the link
        // mode below without touching savedMode_, so table tagging chosen in text returns after a
        // visit to a frame.
        mode_ = savedMode_;
        EnableWidget(panel, kVlpModeToggle, 1);
    } else if (suiteKind == 5) {
        VlpSelectedItems(context.get(), &items_);
        // The first item decides for the whole selection: a text frame followed by a picture
        // counts as text frames.
        if (items_.Length() > 0) kind_ = IsTextFrameItem(items_.GetRef(0)) ? kPanelTextFrames : kPanelOtherItems;
        mode_ = kPanelLinkMode;
        EnableWidget(panel, kVlpModeToggle, 0);
    }
    ReadLink();
    ShowLink();
    ShowLinkColour();
    UpdateStates();
}

void VNCVVarLinkPanelObserver::ShowLinkColour() {
    IPanelControlData* panel = Panel();
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    ExtractionRecord* record = nullptr;
    // Without a chosen entry or a definition the record stays null, and the swatches keep the
    // colour of the mode.
    if (definition && GetDropDownSelection(panel, kVlpRecordPopup) >= 0) {
        uint8_t name[32] = {};
        GetDropDownSelectionPStr(panel, kVlpRecordPopup, -1, name, 32);
        FindExtractionRecordByName(definition, name, &record, 0);
    }
    const bool locked = IsWidgetOn(panel, kVlpLock);
    for (WidgetID swatch : {kVlpSwatch, kVlpSwatchAlso}) {
        // No colour: the swatch paints nothing.
        if (locked || (record && record->locked)) {
            SetWidgetTextTranslatable(panel, swatch, PMString("", PMString::kNoTranslate), false);
            continue;
        }
        // Components of 16 bits each: the merge mode's colour first, replaced on the next line in
        // the price mode.
        uint16_t rgb[3] = {0, 32768, 4528};
        if (PriceMode()) rgb[0] = 577, rgb[1] = 43860, rgb[2] = 60159;
        // The record's own colour wins only if four things hold: the markers preference is on, the
        // document's definition is not missing, the record was found, and it has its colour
        // switched on.
        if (AppPrefs().showDataTagMarkers && definitionMissing_ == 0 && record && record->useColorAttr)
            std::memcpy(rgb, record->color, sizeof rgb);
        SetColorComponentsText(panel, swatch, rgb[0], rgb[1], rgb[2], 0.0f);
    }
}

void VNCVVarLinkPanelObserver::ReadLink() {
    link_ = dbLinkRec{};
    // Marks the link as not read. It is set before each read so that a read that finds nothing
    // does not leave the former link standing.
    link_.loadState = -1;
    // One handle is shared by all reads: it is made empty on first use and then lent to link_.
    // Resetting link_ above dropped the pointer, so it has to be put back before a suite may fill
    // in auxiliary keys.
    if (!SharedAuxKeyHandle()) SharedAuxKeyHandle() = NewHandleClear(0);
    link_.auxKey = SharedAuxKeyHandle();
    linkStart_ = linkLength_ = -1;
    InterfacePtr<IActiveContext> context = VlpContext();
    const int16_t kept = EngineStatus;
    switch (kind_) {
    case kPanelText: {
        UIDRef story;
        GetTextTargetViaTextSuite(context.get(), &textStart_, &textLength_, &story, 0);
        // Takes the range the call before has just stored, so the two cannot change places.
        GetVarLinkViaTextSuite(context.get(), textStart_, textLength_, &link_, &linkStart_, &linkLength_, 0);
        break;
    }
    case kPanelCells:
        GetTableCellRangeViaTableSuite(context.get(), &cells_, 0);
        GetVarLinkViaTableSuite(context.get(), cells_, &link_, &linkStart_, &linkLength_, 0);
        break;
    case kPanelTextFrames:
    case kPanelOtherItems:
        // Asked again here because this method also runs on its own after an attribute change. If
        // the items are gone, the kind falls back to nothing and no suite is called.
        VlpSelectedItems(context.get(), &items_);
        if (items_.Length() == 0)
            kind_ = kPanelNothing;
        else
            GetVarLinkViaFrameSuite(context.get(), items_, &link_, 0);
        break;
    default: break;
    }
    // Reading is no job: what the suites left is not the user's error.
    EngineStatus = kept;
}

// Puts link_ into the widgets. Without a link the merge mode shows the key "1" and the price mode
// changes nothing, so what the user typed stays ready for the next assignment.
void VNCVVarLinkPanelObserver::ShowLink() {
    IPanelControlData* panel = Panel();
    if (!Found()) {
        if (!PriceMode()) SetWidgetTextTranslatable(panel, kVlpKey, PMString("1", PMString::kNoTranslate), false);
        return;
    }
    SetWidgetTextTranslatable(panel, kVlpKey, VlpText(link_.key), false);
    VlpShowName(panel, kVlpRecordPopup, link_.extractionRecord);
    VlpShowName(panel, kVlpRulePopup, link_.rule);
    VlpShowName(panel, kVlpCriteriaPopup, link_.searchCriteria);
    VlpShowName(panel, kVlpStylePopup, link_.styleRecord);
    if (!PriceMode()) {
        // The lists take their rows from the drop-downs, which therefore have to be set first.
        // Record rows have the same index; rule rows are one lower because of the none entry, so
        // entry 3 is row 2.
        BNXListBoxHelper records(this, kVarLinkPanel.Get(), kVlpRecordList.Get(), 0);
        records.SelectElement(GetDropDownSelection(panel, kVlpRecordPopup), false);
        BNXListBoxHelper rules(this, kVarLinkPanel.Get(), kVlpRuleList.Get(), 0);
        rules.SelectElement(GetDropDownSelection(panel, kVlpRulePopup) - 1, false);
    }
    SetWidgetOn(panel, kVlpLock, link_.lk != 0);
    SetWidgetOn(panel, kVlpAm, link_.am != 0);
    SetWidgetTextTranslatable(panel, kVlpNote1, VlpText(link_.note1), false);
    SetWidgetTextTranslatable(panel, kVlpNote2, VlpText(link_.note2), false);
    SetWidgetTextTranslatable(panel, kVlpNote3, VlpText(link_.note3), false);
    SetWidgetTextTranslatable(panel, kVlpAuxKeys, JoinAuxKeys(link_.auxKey), false);
}

// Works out which widgets are on, which are shown, and the title and icons, from the kind, the
// mode, the link and the preferences. It reads the lock and several drop-downs back from the
// panel, so it has to run after those are filled.
void VNCVVarLinkPanelObserver::UpdateStates() {
    IPanelControlData* panel = Panel();
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const bool price = PriceMode();
    const bool document = VlpHasDocument();
    const bool selected = Selected();
    const bool tagging = prefs.tableTaggingEnabled != 0 || prefs.tableTaggingEnabledAlso != 0;
    // False in the table tagging mode even when a link is present, so the button then does not
    // offer to replace it.
    const bool linked = Found() && mode_ == kPanelLinkMode;
    const bool locked = IsWidgetOn(panel, kVlpLock);

    const bool keyOn = document && (price || prefs.keyWidgetsOffInMergeMode == 0);
    EnableWidget(panel, kVlpKeyLabel, keyOn);
    EnableWidget(panel, kVlpKey, keyOn);
    // The merge mode lets a record and rule be chosen as soon as a document is open; the price
    // mode waits for a selection.
    const bool listsOn = price ? selected : document;
    EnableWidget(panel, kVlpRecordPopup, listsOn);
    EnableWidget(panel, kVlpRulePopup, listsOn);
    if (!price) {
        EnableWidget(panel, kVlpRecordList, document);
        EnableWidget(panel, kVlpRuleList, document);
        EnableWidget(panel, kVlpStylePopup, document);
    }
    for (WidgetID id : {kVlpKeyPaste, kVlpCriteriaPopup, kVlpLock, kVlpMergeNow}) EnableWidget(panel, id, selected);
    if (price) {
        for (WidgetID id : {kVlpStylePopup, kVlpNote1, kVlpNote2, kVlpNote3, kVlpAuxKeys, kVlpKeyEntryPopup,
                            kVlpNote2Paste, kVlpNote3Paste, kVlpNote1Paste, kVlpAuxKeysPaste})
            EnableWidget(panel, id, selected);
    }
    EnableWidget(panel, kVlpAm, selected && tagging);
    EnableWidget(panel, kVlpMethod, selected && tagging);
    // A first column can be chosen only with the first tagging method, entry 0 of the drop-down.
    EnableWidget(panel, kVlpFirstColumn, selected && GetDropDownSelection(panel, kVlpMethod) == 0);
    const bool textNavigation = kind_ == kPanelText && definitionMissing_ == 0;
    EnableWidget(panel, kVlpNext, textNavigation);
    EnableWidget(panel, kVlpPrevious, textNavigation);
    EnableWidget(panel, kVlpRemove, selected && Found());

    // The price mode needs a text range or an existing link, while the merge mode also accepts a
    // bare caret, where LinkText inserts a placeholder. Page items are refused as soon as one of
    // them is locked.
    bool assign = false;
    const bool range = kind_ == kPanelText && textLength_ > 0;
    switch (kind_) {
    case kPanelText: assign = price ? (linked || range) : true; break;
    case kPanelCells: assign = true; break;
    case kPanelTextFrames:
    case kPanelOtherItems: assign = ItemsTakeLinks(); break;
    default: break;
    }
    EnableWidget(panel, kVlpAssign, assign && definitionMissing_ == 0);

    // The first match wins, so an existing link is offered for replacement whatever its kind. In
    // the merge mode without a link, a caret gives the insert title and a marked range keeps the
    // assign title.
    const char* title = "0x1B9B00kVNCVVarLinkAssignButtonTitleText";
    if (linked)
        title = "0x1B9B00kVNCVVarLinkReplaceButtonTitleText";
    else if (kind_ == kPanelOtherItems)
        title = "0x1B9B00kVNCVVarLinkTagPicButtonTitleText";
    else if (!price && kind_ == kPanelText && !range)
        title = "0x1B9B00kVNCVVarLinkInsertButtonTitleText";
    else if (!price && kind_ == kPanelTextFrames)
        title = "0x1B9B00kVNCVVarLinkTagBoxButtonTitleTextKey";
    VlpSetTitle(panel, kVlpAssign, title);

    // Table tagging is tested first and hides the link's state; the other icons depend on the kind
    // and, where a link is shown, on whether it is locked.
    int32_t icon = kVlpIconTextFree;
    if (mode_ == kPanelTableTagging)
        icon = kVlpIconTableTagging;
    else if (kind_ == kPanelText || kind_ == kPanelCells)
        icon = Found() ? (link_.lk ? kVlpIconTextLocked : kVlpIconTextLinked) : kVlpIconTextFree;
    else if (kind_ == kPanelOtherItems && Found())
        icon = link_.lk ? kVlpIconItemLocked : kVlpIconItemLinked;
    else if (kind_ == kPanelTextFrames || kind_ == kPanelOtherItems)
        icon = kVlpIconItemFree;
    SetWidgetRsrcID(panel, kVlpModeToggle, VlpIcon(icon));
    SetWidgetRsrcID(panel, kVlpLockIcon,
                    VlpIcon(selected ? (locked ? kVlpIconLocked : kVlpIconUnlocked)
                                     : (locked ? kVlpIconLockedOff : kVlpIconUnlockedOff)));

    // The price mode's table face shows the swatches even without a link.
    const bool swatches = (selected && Found()) || (price && mode_ == kPanelTableTagging);
    ShowWidget(panel, kVlpSwatch, swatches);
    ShowWidget(panel, kVlpSwatchAlso, swatches);
    for (WidgetID id : {kVlpEditRecord, kVlpEditCriteria, kVlpEditStyle, kVlpEditDefinitions})
        EnableWidget(panel, id, prefs.linkEditButtonsOn != 0);
    if (!price) EnableWidget(panel, kVlpPreflight, MergeState.mergeRunning == 0);

    if (price) {
        const bool tableFace = mode_ == kPanelTableTagging;
        // The key widgets and the tagger widgets are two faces of the price panel: one set is
        // shown exactly when the other is hidden.
        for (WidgetID id : {kVlpKeyLabel, kVlpKey, kVlpKeyPaste}) ShowWidget(panel, id, !tableFace);
        // Goes through the numbers themselves, so it also reaches widgets without a constant. The
        // run holds both column drop-downs, the method and the tagger preferences button.
        for (uint32_t id = 0x1B9B20; id <= 0x1B9B26; ++id) ShowWidget(panel, WidgetID{id}, tableFace);
        // The preference is held between one and three notes: 0 counts as 1, and 5 counts as 3.
        const int16_t notes = std::clamp<int16_t>(prefs.reportColumnMode, 1, 3);
        const struct {
            WidgetID label, field, paste;
            int16_t number;
        } kNotes[] = {{WidgetID{0x1B9C1B}, kVlpNote1, kVlpNote1Paste, 1},
                      {WidgetID{0x1B9B15}, kVlpNote2, kVlpNote2Paste, 2},
                      {WidgetID{0x1B9B17}, kVlpNote3, kVlpNote3Paste, 3}};
        for (const auto& note : kNotes) {
            // The first note's field holds the auxiliary keys' place when
            // they are the key entry.
            const bool row = note.number <= notes;
            // With two notes and key entry choice 2, the first note keeps its label but its field
            // gives way to the auxiliary keys, the second note is shown whole, and the third is
            // hidden.
            ShowWidget(panel, note.label, row);
            for (WidgetID id : {note.field, note.paste})
                ShowWidget(panel, id, row && (note.number > 1 || prefs.keyEntryChoice == 1));
        }
        ShowWidget(panel, kVlpAuxKeys, prefs.keyEntryChoice == 2);
        ShowWidget(panel, kVlpAuxKeysPaste, prefs.keyEntryChoice == 2);
        // Comes last because it may switch off the key field that was switched on further up.
        ShowKeyType();
    }
}

bool VNCVVarLinkPanelObserver::ItemsTakeLinks() const {
    // A locked item is not the user's to change: one among the selection
    // keeps the link off all of them.
    if (items_.Length() == 0) return false;
    // Without the lock service the loop does not run, and the items count as unlocked.
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    for (int32_t i = 0; locks && i < items_.Length(); ++i)
        if (locks->IsLocked(items_.GetRef(i))) return false;
    return true;
}

// Needs a chosen record that the definition in use really holds; otherwise label and field stay as
// they are.
void VNCVVarLinkPanelObserver::ShowKeyType() {
    IPanelControlData* panel = Panel();
    if (definitionMissing_ != 0 || GetDropDownSelection(panel, kVlpRecordPopup) < 0) return;
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    uint8_t name[32] = {};
    GetDropDownSelectionPStr(panel, kVlpRecordPopup, -1, name, 32);
    ExtractionRecord* record = nullptr;
    if (!definition || FindExtractionRecordByName(definition, name, &record, 0) != 0 || !record) return;
    // The first value of magicKey is the key type. With 0 the user types the key, so the method
    // stops after the label and leaves the field as UpdateStates set it.
    const int16_t type = record->magicKey[0];
    SetWidgetTextTranslatable(panel, kVlpKeyLabel, VlpKeyTypeLabel(type), false);
    if (type == 0) return;
    // The merge finds the key of such a record itself.
    EnableWidget(panel, kVlpKey, 0);
    // The mark goes only into an empty field, so a key read from the link stays visible although
    // the field is switched off.
    if (GetWidgetText(panel, kVlpKey).IsEmpty())
        SetWidgetTextTranslatable(panel, kVlpKey, PMString("<TBD>", PMString::kNoTranslate), false);
}

void VNCVVarLinkPanelObserver::LayOutNotes() {
    // The merge mode's heights stay as they are for its return.
    const int16_t notes = std::clamp<int16_t>(AppPrefs().reportColumnMode, 1, 3);
    SetPanelSize(kVlpPriceWidth, kVlpPriceHeights[notes - 1]);
}

// Rebuilds the title, the drop-downs and the merge mode's lists from the definition in use,
// keeping each choice by name. The tagging part also resets the column choices and the panel's
// size, so callers that must leave those alone pass false.
void VNCVVarLinkPanelObserver::RebuildLists(bool withTagging) {
    IPanelControlData* panel = Panel();
    uint8_t documentName[32] = {};
    definitionMissing_ = 0;
    // A document whose settings name no definition is not a mismatch. The names are compared
    // without regard to the case of a to z.
    if (VlpDocumentDefinitionName(documentName) && !VlpNamesEqual(documentName, GetCurrentRecordDefinitionName())) {
        definitionMissing_ = 1;
        // Kept for ReportMissing, which names the definition when a command is refused. The lists
        // below are still filled, from the definition in use.
        std::memcpy(missingName_, documentName, sizeof missingName_);
        PMString title = VlpText(documentName);
        title.Append(PMString("0x1B9B00kVNCVVarLinkMissingDDFFieldTitleText", PMString::kTranslateDuringCall));
        title.SetTranslatable(false);
        SetWidgetTextTranslatable(panel, kVlpDefinitionTitle, title, false);
    } else {
        SetWidgetTextTranslatable(panel, kVlpDefinitionTitle, VlpText(GetCurrentRecordDefinitionName()), false);
    }

    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (definition) {
        PStr255 chosen;
        // The chosen name is saved before the list is cleared, because an index could point at
        // another record afterwards. If the name is gone, the first entry is chosen.
        GetDropDownItemPStr(panel, kVlpRecordPopup, -1, chosen, 32);
        ClearDropDownList(panel, kVlpRecordPopup);
        // The same rows fill the drop-down here and the record list further down. HandleChoice
        // relies on that when it uses a list row as the drop-down's index.
        const std::vector<VariableLinkRow> rows = VariableLinkRows(definition);
        for (const VariableLinkRow& row : rows) {
            PMString name;
            name.SetPlatformString(row.name);
            name.SetTranslatable(false);
            AddDropDownItem(panel, kVlpRecordPopup, name, -1);
        }
        if (chosen[0] == 0 || SelectDropDownItemByPStr(panel, kVlpRecordPopup, chosen, true) < 0)
            SelectDropDownItem(panel, kVlpRecordPopup, 0);

        for (WidgetID id : {kVlpCriteriaPopup, kVlpStylePopup}) {
            PStr255 kept;
            GetDropDownItemPStr(panel, id, -1, kept, 32);
            ClearDropDownList(panel, id);
            // The none entry has to come first: VlpShowName picks it for an empty name, and
            // VlpChosenDefinedName takes index 0 as no choice.
            AddDropDownItemKey(panel, id, "0x1B9E00kVNCVBracketedPopupEntryNone", -1, true);
            const int32_t limit = id == kVlpCriteriaPopup ? kMaxSearchCriteria : kMaxStyleRecords;
            for (int32_t i = 0; i < limit; ++i) {
                const uint8_t* name = id == kVlpCriteriaPopup
                                          ? (definition->searchCriteria[i] ? definition->searchCriteria[i]->name : nullptr)
                                          : (definition->styleRecords[i] ? definition->styleRecords[i]->name : nullptr);
                // The first empty slot ends the list, so a record that came after a gap would not
                // be offered.
                if (!name) break;
                AddDropDownItemPStr(panel, id, name, -1, false);
            }
            if (kept[0] == 0 || SelectDropDownItemByPStr(panel, id, kept, true) < 0) SelectDropDownItem(panel, id, 0);
        }

        PStr255 keptRule;
        GetDropDownItemPStr(panel, kVlpRulePopup, -1, keptRule, 32);
        ClearDropDownList(panel, kVlpRulePopup);
        AddDropDownItemKey(panel, kVlpRulePopup, "0x1B9E00kVNCVBracketedPopupEntryNone", -1, true);
        // The index counts rules of all types, but only one type is added, so a rule's place in
        // the drop-down is not its index in the module.
        for (int32_t index = 0; index < kVlpMaxRules; ++index) {
            uint8_t rule[256] = {};
            int16_t type = 0;
            const int16_t result = GetRuleAt(GetCurrentRecordDefinitionName(), rule, &type, index);
            if (result != 0 || rule[0] == 0) break;  // absent (-1018) at once: the none entry alone
            if (type == kVlpRuleTypeLink) AddDropDownItemPStr(panel, kVlpRulePopup, rule, -1, false);
        }
        if (keptRule[0] == 0 || SelectDropDownItemByPStr(panel, kVlpRulePopup, keptRule, true) < 0)
            SelectDropDownItem(panel, kVlpRulePopup, 0);

        if (!PriceMode()) {
            BNXListBoxHelper records(this, kVarLinkPanel.Get(), kVlpRecordList.Get(), 0);
            records.RemoveAllElements();
            for (const VariableLinkRow& row : rows) {
                PMString name;
                name.SetPlatformString(row.name);
                name.SetTranslatable(false);
                records.AddElement(name, kVlpRecordListName, -1);
                records.SetElementChildRsrcID(VlpIcon(row.icon), kVlpRecordListIcon, records.GetElementCount() - 1);
            }
            records.SelectElement(GetDropDownSelection(panel, kVlpRecordPopup), false);
            BNXListBoxHelper rules(this, kVarLinkPanel.Get(), kVlpRuleList.Get(), 0);
            rules.RemoveAllElements();
            // Starts at 1 to leave out the none entry. This is what puts each rule one row above
            // its drop-down index, as ShowLink and HandleChoice expect.
            for (int32_t i = 1; i < GetDropDownCount(panel, kVlpRulePopup); ++i) {
                PMString name;
                GetDropDownItemText(name, panel, kVlpRulePopup, &i);
                rules.AddElement(name, kVlpRuleListName, -1);
            }
            rules.SelectElement(GetDropDownSelection(panel, kVlpRulePopup) - 1, false);
        }
    }
    if (withTagging && PriceMode()) {
        FillColumnPopups();
        LayOutNotes();
    }
    SetWidgetRsrcID(panel, kVlpExpand, VlpIcon(kVlpIconCollapsed + (expanded_ ? 1 : 0)));
}

void VNCVVarLinkPanelObserver::FillColumnPopups() {
    IPanelControlData* panel = Panel();
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const int32_t count = prefs.tableTaggerCount > 0 ? prefs.tableTaggerCount : 0;
    for (WidgetID id : {kVlpFirstColumn, kVlpLastColumn}) {
        ClearDropDownList(panel, id);
        AddDropDownItemKey(panel, id, "0x1B9E00kVNCVPopupEntryFirstColumn", -1, true);
        // Columns are numbered from 1 after the first-column entry: a count of 4 adds 1, 2 and 3,
        // while a count of 0 or 1 leaves just the first and last entries.
        for (int32_t i = 1; i < count; ++i) {
            PMString entry("0x1B9E00kVNCVPopupEntryColumn", PMString::kTranslateDuringCall);
            entry.Append(PMString(std::to_string(i).c_str(), PMString::kNoTranslate));
            entry.SetTranslatable(false);
            AddDropDownItem(panel, id, entry, -1);
        }
        AddDropDownItemKey(panel, id, "0x1B9E00kVNCVPopupEntryLastColumn", -1, true);
        SelectDropDownItem(panel, id, 0);
    }
    const bool tagging = prefs.tableTaggingEnabled != 0 || prefs.tableTaggingEnabledAlso != 0;
    // Both preferences count from 1 and the drop-downs from 0, so a stored method 2 picks entry 1.
    // With tagging off or nothing stored, entry 0 is chosen.
    SelectDropDownItem(panel, kVlpMethod, tagging && prefs.tableTaggingMethod > 0 ? prefs.tableTaggingMethod - 1 : 0);
    SelectDropDownItem(panel, kVlpKeyEntryPopup, tagging && prefs.keyEntryChoice > 0 ? prefs.keyEntryChoice - 1 : 0);
}

// Answers false if the user declines the question, if the panel's values make no link, or if table
// tagging has no text or cells to work on; no suite has been called then. True says only that the
// command ran: its outcome is in EngineStatus.
bool VNCVVarLinkPanelObserver::Assign() {
    IPanelControlData* panel = Panel();
    if (mode_ == kPanelTableTagging) return TagTable();
    if (Found() && AppPrefs().confirmLinkAssign) {
        PStr255 question;
        GetMessagePStr(question, kVlpReplaceQuestion);
        if (!AskAbortOrContinue(question, true, 2)) return false;
    }
    dbLinkRec link{};
    if (!BuildPanelLink(panel, PriceMode(), true, &link)) return false;
    InterfacePtr<IActiveContext> context = VlpContext();
    // Bundles the suite's changes into one command sequence, so that the user can undo them in one
    // step. It must be ended after the switch, whatever status came back.
    ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVAssignVariableLinkStringKey");
    switch (kind_) {
    case kPanelText: LinkText(context.get(), link); break;
    case kPanelCells:
        EngineStatus = ApplyVarLinkViaTableSuite(context.get(), cells_, &link, &linkStart_, &linkLength_, EngineStatus);
        break;
    case kPanelTextFrames:
    case kPanelOtherItems:
        EngineStatus = ApplyVarLinkViaFrameSuite(context.get(), items_, &link, EngineStatus);
        break;
    default: break;
    }
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return true;
}

bool VNCVVarLinkPanelObserver::TagTable() {
    // The tagger works on text and table cells only, so page items are turned away before a
    // sequence is opened.
    if (kind_ != kPanelText && kind_ != kPanelCells) return false;
    IPanelControlData* panel = Panel();
    // The tagger keys each copy of the link from the table itself.
    dbLinkRec link{};
    if (!BuildPanelLink(panel, PriceMode(), false, &link)) return false;
    firstColumn_ = VlpChosenColumn(panel, kVlpFirstColumn);
    lastColumn_ = VlpChosenColumn(panel, kVlpLastColumn);
    // The methods count from 1, so entry 0 of the drop-down is method 1. FillColumnPopups makes
    // the opposite step.
    method_ = GetDropDownSelection(panel, kVlpMethod) + 1;
    InterfacePtr<IActiveContext> context = VlpContext();
    ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVAssignVariableLinksSequenceStringKey");
    if (kind_ == kPanelText)
        EngineStatus = InsertSequenceNumbersViaTextSuite(context.get(), textStart_, textLength_, 1, &link, method_,
                                                         firstColumn_, lastColumn_, EngineStatus);
    else
        EngineStatus = InsertSequenceNumbersViaTableSuite(context.get(), cells_, &link, method_, firstColumn_,
                                                          lastColumn_, EngineStatus);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    IdleRedrawRequest = 1;
    return true;
}

void VNCVVarLinkPanelObserver::LinkText(IActiveContext* context, dbLinkRec& link) {
    int32_t start = textStart_, length = textLength_;
    // A caret inside an existing link takes over that link's range, so the link is replaced as a
    // whole: a caret at 12 in a link that starts at 10 and is 5 long gives start 10, length 5.
    if (length <= 0 && linkStart_ >= 0 && linkLength_ >= 0) start = linkStart_, length = linkLength_;
    PMString placeholder;
    // Decided before the trimming, because an insertion also has length 0 and must not be mistaken
    // for a range that was trimmed away.
    const bool insert = length <= 0;
    if (insert) {
        // The placeholder shows the key only with the preview preference on, and then only for a
        // key other than the default or when PlaceholderKeyFlag asks for it.
        const bool showKey = AppPrefs().linkPanelShowAll != 0 && (!IsDefaultLinkKey(link) || PlaceholderKeyFlag != 0);
        placeholder = PanelPlaceholderText(link, showKey);
    }
    // Changes start and length in place. If nothing is left of a marked range, the method stops
    // below without applying a link.
    TrimTextSelectionViaTextSuite(context, &start, &length, 0);
    if (length <= 0 && !insert) {
        link_.loadState = -1;
        return;
    }
    // A placeholder goes along only for an insertion; with null the link goes onto the text
    // already in the range.
    EngineStatus = ApplyVarLinkViaTextSuite(context, start, length, insert ? &placeholder : nullptr, &link, &linkStart_,
                                            &linkLength_, EngineStatus);
    UIDRef story;
    // Applying the link may have changed the text, so the stored target is fetched again for
    // whoever uses it next.
    GetTextTargetViaTextSuite(context, &textStart_, &textLength_, &story, 0);
}

void VNCVVarLinkPanelObserver::Proof() {
    if (AppPrefs().linkPanelShowAll == 0 || !VlpHasDocument()) return;
    // The assignment before it may have moved the selection or the link, so both are read afresh
    // before the proof uses their ranges.
    ReadSelection();
    if (!Found()) return;
    InterfacePtr<IActiveContext> context = VlpContext();
    // Record mode 2 goes with the proof, and MergeNow sets 1 for the real merge; each sets its own
    // before calling a suite.
    MergeState.recordMode = 2;
    PlaceholderKeyFlag = 0;
    switch (kind_) {
    case kPanelText: {
        // The link's own range: the selection may hold the space after a
        // placeholder.
        const bool ranged = linkStart_ >= 0 && linkLength_ > 0;
        EngineStatus = ProofViaTextSuite(context.get(), ranged ? linkStart_ : textStart_,
                                         ranged ? linkLength_ : textLength_, EngineStatus);
        break;
    }
    case kPanelCells: EngineStatus = ProofViaTableSuite(context.get(), cells_, EngineStatus); break;
    case kPanelTextFrames:
    case kPanelOtherItems: EngineStatus = ApplyFrameSuiteOp15(context.get(), items_, EngineStatus); break;
    default: break;
    }
}

// Removes the links from the whole selection and not just the one shown, within one command
// sequence. The caller reads the selection again, so the panel does not go on showing the old
// link.
void VNCVVarLinkPanelObserver::Remove() {
    InterfacePtr<IActiveContext> context = VlpContext();
    ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVRemoveVariableLinksSequenceStringKey");
    switch (kind_) {
    case kPanelText:
        EngineStatus = ApplyTextSuiteOp17Or11(context.get(), textStart_, textLength_, EngineStatus);
        break;
    case kPanelCells: EngineStatus = ApplyTableSuiteOp10(context.get(), cells_, EngineStatus); break;
    case kPanelTextFrames:
    case kPanelOtherItems: EngineStatus = ApplyFrameSuiteOp12(context.get(), items_, EngineStatus); break;
    default: break;
    }
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

void VNCVVarLinkPanelObserver::MergeNow() {
    InterfacePtr<IActiveContext> context = VlpContext();
    MergeState.recordMode = 1;
    // Clears the problems of an earlier job before the merge starts, so they do not mix with those
    // of this one.
    ClearMergeJobProblems(false);
    switch (kind_) {
    case kPanelText:
        EngineStatus = MergeViaTextSuite(context.get(), textStart_, textLength_, EngineStatus);
        break;
    case kPanelCells: EngineStatus = MergeViaTableSuite(context.get(), cells_, EngineStatus); break;
    case kPanelTextFrames:
    case kPanelOtherItems: EngineStatus = MergeViaFrameSuite(context.get(), items_, EngineStatus); break;
    default: break;
    }
}

// Looks for the next link from the end of the selection, or for the previous one from its start:
// with a start of 10 and a length of 5 the search begins at 15 or at 10. The result replaces link_
// alone; textStart_ and textLength_ stay. EngineStatus is put back because a search is no job.
void VNCVVarLinkPanelObserver::ReadNeighbour(bool next) {
    if (kind_ != kPanelText) return;
    InterfacePtr<IActiveContext> context = VlpContext();
    link_.loadState = -1;
    const int16_t kept = EngineStatus;
    if (next)
        GetVarLinkAtTextEndViaTextSuite(context.get(), textStart_ + (textLength_ > 0 ? textLength_ : 0), &link_,
                                        &linkStart_, &linkLength_, 0);
    else
        GetVarLinkAtTextStartViaTextSuite(context.get(), textStart_, &link_, &linkStart_, &linkLength_, 0);
    EngineStatus = kept;
}

void VNCVVarLinkPanelObserver::PasteKeys(bool append) {
    IPanelControlData* panel = Panel();
    PMString text = VlpClipboardText();
    if (append) {
        PMString keys = GetWidgetText(panel, kVlpAuxKeys);
        // The separator is added only after existing keys: "A, B" and a pasted "C" give "A, B, C",
        // while an empty field takes just "C".
        if (!keys.IsEmpty()) keys.Append(PMString(", ", PMString::kNoTranslate));
        keys.Append(text);
        keys.SetTranslatable(false);
        SetWidgetTextTranslatable(panel, kVlpAuxKeys, keys, false);
    } else {
        PStr255 key;
        CopyPMStringToPStr(text, key, kPStrMaxLength);
        // Reworks the key in place before it is shown, so the field holds the formatted key and
        // not the raw clipboard text.
        FormatPastedKeyText(key);
        SetWidgetTextTranslatable(panel, kVlpKey, UntranslatedPStr(key), false);
    }
    // Ctrl with the paste assigns at once.
    if (toolkit::Host().IsKeyDown(toolkit::HostKey::Control) && IsWidgetEnabled(panel, kVlpAssign) && Assign()) {
        // The proof reads the selection only when the preview is on and a document is open, so the
        // panel is read again here in either case.
        Proof();
        ReadSelection();
    }
}

void VNCVVarLinkPanelObserver::Refresh() {
    if (!attached_ || PanelRefreshFlag == 0) return;
    // Cleared before the rebuilding, so a request raised during it stays set for the next call.
    PanelRefreshFlag = 0;
    RebuildLists(true);
    ShowLink();
    UpdateStates();
    NotifyRulesReloaded();
}

// Loads the definition that belongs to the document and rebuilds the lists without the tagging
// part, so the column choices and the panel's size survive a button press. On failure nothing is
// redrawn, and false lets the caller give up its command.
bool VNCVVarLinkPanelObserver::LoadFrontDefinition() {
    if (LoadDocumentRecordDefinition(&PanelRefreshFlag) != 0) return false;
    RebuildLists(false);
    ShowLink();
    UpdateStates();
    return true;
}

bool VNCVVarLinkPanelObserver::ReportMissing() {
    if (definitionMissing_ == 0) return false;
    EngineStatus = kVlpMissingDefinitionStatus;
    // Copies the length byte and the characters it counts: a name of 5 characters takes 6 bytes.
    std::memcpy(EngineErrorText, missingName_, static_cast<std::size_t>(missingName_[0]) + 1);
    return true;
}

void VNCVVarLinkPanelObserver::EditRecord() {
    if (ReportMissing()) return;
    IPanelControlData* panel = Panel();
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    uint8_t name[32] = {};
    if (GetDropDownSelection(panel, kVlpRecordPopup) >= 0) {
        GetDropDownSelectionPStr(panel, kVlpRecordPopup, -1, name, 32);
        ExtractionRecord* record = nullptr;
        // An entry the definition does not hold, such as one VlpShowName added, opens the dialog
        // with an empty name and so on its first row.
        if (!definition || FindExtractionRecordByName(definition, name, &record, 0) != 0 || !record) name[0] = 0;
    } else if (definition == nullptr) {
        name[0] = 0;
    }
    // An entry is chosen but no definition is in use, so there is nothing to edit.
    if (!definition && GetDropDownSelection(panel, kVlpRecordPopup) >= 0) return;
    OpenVariableLinksDialog(name, &PanelRefreshFlag);
    Refresh();
}

void VNCVVarLinkPanelObserver::EditCriteria() {
    if (ReportMissing()) return;
    uint8_t name[32];
    VlpChosenDefinedName(Panel(), kVlpCriteriaPopup, name);
    OpenSearchCriteriaDialog(name, &PanelRefreshFlag);
    Refresh();
}

void VNCVVarLinkPanelObserver::EditStyle() {
    if (ReportMissing()) return;
    uint8_t name[32];
    VlpChosenDefinedName(Panel(), kVlpStylePopup, name);
    // This dialog takes its name from a shared block instead of an argument, so the block has to
    // be filled before the dialog opens.
    std::memcpy(PriceStyleBlock().name, name, sizeof name);
    // Set only while the modal dialog is open and cleared right after it, so that no later opening
    // writes into this panel's word by mistake.
    PriceStyleOpenerFlags = &PanelRefreshFlag;
    OpenPluginDialogEx(kPriceStyleDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    PriceStyleOpenerFlags = nullptr;
    Refresh();
}

void VNCVVarLinkPanelObserver::EditDefinitions() {
    // A data preview keeps the definition it shows.
    if (WarnCannotChangeDefinitionDuringPreview(1) != 0) return;
    // A missing definition does not stop this command, unlike the other edit commands:
    // ReportMissing is not asked here.
    DbDefsOpenerFlags = &PanelRefreshFlag;
    OpenPluginDialogEx(kDbDefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    DbDefsOpenerFlags = nullptr;
    Refresh();
}

void VNCVVarLinkPanelObserver::EditTaggerPrefs() {
    // The dialog sets the refresh word itself when the column count changed.
    OpenPluginDialogEx(kVlpTaggerPrefsRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    Refresh();
}

void VNCVVarLinkPanelObserver::CheckRule() {
    if (ReportMissing()) return;
    uint8_t rule[32] = {};
    IPanelControlData* panel = Panel();
    // With the none entry chosen the rule name stays empty and is passed on like that.
    if (GetDropDownSelection(panel, kVlpRulePopup) > 0) GetDropDownSelectionPStr(panel, kVlpRulePopup, -1, rule, 32);
    if (CheckRuleWithModule(GetCurrentRecordDefinitionName(), rule) == kVlpRulesModuleAbsent)
        EngineStatus = kVlpNoRulesModuleStatus;
}

void VNCVVarLinkPanelObserver::HandlePress(WidgetID id, MessageID change) {
    // A button tells its press and its release; the two toggles act on
    // either state.
    const bool toggle = id == kVlpModeToggle || id == kVlpExpand;
    if (!toggle && change != kTrueStateMessage) return;
    // These commands first fetch the document's own definition, and a failure to load it ends them
    // here, before a dialog opens or the panel changes its size.
    if (id == kVlpEditRecord || id == kVlpEditCriteria || id == kVlpEditStyle || id == kVlpPreflight ||
        id == kVlpCheckRule || id == kVlpExpand) {
        if (!LoadFrontDefinition()) return;
    } else if (id == kVlpEditDefinitions) {
        // The result is ignored on purpose of reach: the definitions dialog opens even when the
        // document's definition could not be loaded.
        LoadFrontDefinition();
    }
    IPanelControlData* panel = Panel();
    if (id == kVlpMergeNow) {
        MergeNow();
    } else if (id == kVlpNext || id == kVlpPrevious) {
        // Returns without reading the selection again, which would at once replace the neighbour
        // just found with the link at the selection.
        ReadNeighbour(id == kVlpNext);
        ShowLink();
        UpdateStates();
        return;
    } else if (id == kVlpRemove) {
        Remove();
    } else if (id == kVlpAssign) {
        // A refused link keeps what the panel shows, the refusal's message
        // among it.
        if (!Assign()) return;
        // Reached only after an assignment that ran. The common ReadSelection at the end then
        // shows the link as it was stored.
        Proof();
    } else if (id == kVlpEditRecord) {
        EditRecord();
    } else if (id == kVlpEditCriteria) {
        EditCriteria();
    } else if (id == kVlpEditStyle) {
        EditStyle();
    } else if (id == kVlpEditDefinitions) {
        EditDefinitions();
    } else if (id == kVlpTaggerPrefs) {
        EditTaggerPrefs();
    } else if (id == kVlpModeToggle) {
        // Page items know the link mode only, so the toggle leaves their mode alone. Otherwise the
        // choice is also saved for the next text or cell selection.
        if (kind_ != kPanelTextFrames && kind_ != kPanelOtherItems) {
            mode_ = mode_ == kPanelLinkMode ? kPanelTableTagging : kPanelLinkMode;
            savedMode_ = mode_;
        }
        UpdateStates();
        return;
    } else if (id == kVlpKeyPaste || id == kVlpAuxKeysPaste) {
        PasteKeys(id == kVlpAuxKeysPaste);
        return;
    } else if (id == kVlpNote1Paste || id == kVlpNote2Paste || id == kVlpNote3Paste) {
        const WidgetID note = id == kVlpNote1Paste ? kVlpNote1 : id == kVlpNote2Paste ? kVlpNote2 : kVlpNote3;
        SetWidgetTextTranslatable(panel, note, VlpClipboardText(), false);
        return;
    } else if (id == kVlpRefresh) {
        Refresh();
        return;
    } else if (id == kVlpPreflight) {
        // The panel is an action: the preflight asks the questions of one.
        EngineStatus = RunPreflightCheck(EngineStatus, true);
        return;
    } else if (id == kVlpCheckRule) {
        CheckRule();
        return;
    } else if (id == kVlpExpand) {
        // Collapsing keeps the height the user gave the expanded panel.
        if (expanded_ && LinkPanelCurrentHeight > 0) LinkPanelExpandedHeight = LinkPanelCurrentHeight;
        // The state flips even if no height is known yet; in that case only the change of size
        // below is left out.
        expanded_ = !expanded_;
        const double height = expanded_ ? LinkPanelExpandedHeight : LinkPanelCollapsedHeight;
        if (height > 0) {
            LinkPanelCurrentHeight = height;
            SetPanelSize(HostLanguageIsEnglish ? 362 : 461, height);
            // Fits the lists with the height just asked for instead of reading it back from the
            // view.
            VlpFitLists(panel, height);
        }
        SetPanelResizableByID(kVNCVPanelWidgetID, expanded_ ? 1 : 0);
        AppPrefs().linkPanelExpanded = expanded_ ? 1 : 0;
        WriteAppPrefs();
        SetWidgetRsrcID(panel, kVlpExpand, VlpIcon(kVlpIconCollapsed + (expanded_ ? 1 : 0)));
        return;
    } else {
        return;
    }
    // Reached by the commands that can change a link or the definition. Those that only fill
    // fields have returned above, since reading the selection would overwrite what they put there.
    ReadSelection();
}

void VNCVVarLinkPanelObserver::HandleChoice(WidgetID id) {
    IPanelControlData* panel = Panel();
    if (id == kVlpRecordList || id == kVlpRuleList) {
        BNXListBoxHelper list(this, kVarLinkPanel.Get(), id.Get(), 0);
        const int32_t row = list.GetSelectedIndex();
        if (row < 0) return;
        // Carries the pick over to the drop-down, which the commands read. Record rows keep their
        // index, while rule row 2 becomes entry 3 because of the none entry.
        if (id == kVlpRecordList)
            SelectDropDownItem(panel, kVlpRecordPopup, row);
        else
            SelectDropDownItem(panel, kVlpRulePopup, row + 1);
        // With the preference on, a pick is also a command. If Assign refuses, the choice stays as
        // the user made it and the selection is not read again.
        if (AppPrefs().assignOnListPick && Assign()) {
            Proof();
            ReadSelection();
        }
        return;
    }
    if (id == kVlpRecordPopup || id == kVlpRulePopup) {
        if (AppPrefs().assignOnListPick) {
            if (Assign()) {
                Proof();
                ReadSelection();
            }
            return;
        }
        if (!PriceMode()) {
            BNXListBoxHelper list(this, kVarLinkPanel.Get(), (id == kVlpRecordPopup ? kVlpRecordList : kVlpRuleList).Get(),
                                  0);
            // The way back from drop-down to list: a rule's row is one lower, and the none entry
            // gives -1, which is no row.
            list.SelectElement(GetDropDownSelection(panel, id) - (id == kVlpRulePopup ? 1 : 0), false);
        }
    } else if (id == kVlpKeyEntryPopup) {
        const int32_t entry = GetDropDownSelection(panel, kVlpKeyEntryPopup);
        // Leaving the auxiliary keys is allowed only if their text can be parsed. Otherwise the
        // link is built just for its error message, and entry 1, the auxiliary keys, is chosen
        // again.
        if (entry == 0 && !ParseAuxKeys(GetWidgetText(panel, kVlpAuxKeys), nullptr, nullptr, nullptr)) {
            dbLinkRec probe{};
            BuildPanelLink(panel, true, false, &probe);  // reports the bad item
            SelectDropDownItem(panel, kVlpKeyEntryPopup, 1);
        } else if (entry >= 0) {
            // Stored counting from 1, as UpdateStates expects: entry 0 is stored as 1 and shows
            // the first note, entry 1 as 2 and shows the auxiliary keys.
            AppPrefs().keyEntryChoice = static_cast<int16_t>(entry + 1);
            WriteAppPrefs();
        }
    }
    UpdateStates();
}

void VNCVVarLinkPanelObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    // Selection messages go to the base class first, before the sender is looked at as a widget
    // below.
    if (protocol == kSelectionProtocol) return ActiveSelectionObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    // Has to come before the general press handling, which knows no preview and would drop it.
    // Both states are stored, and a proof runs at once if picks are set to assign.
    if (id == kVlpPreview && (change == kTrueStateMessage || change == kFalseStateMessage)) {
        AppPrefs().linkPanelShowAll = change == kTrueStateMessage ? 1 : 0;
        WriteAppPrefs();
        if (AppPrefs().assignOnListPick) Proof();
        return;
    }
    // The lock changes only how the panel looks at this point; the link in the document keeps its
    // state until it is assigned again.
    if (id == kVlpLock) {
        UpdateStates();
        return;
    }
    // Choices are told apart from presses by the message and not by the widget, so a list and a
    // drop-down take the same way.
    if (change == kListSelectionChangedMessage || change == kPopupChangedMessage) return HandleChoice(id);
    if (change == kTrueStateMessage || change == kFalseStateMessage) HandlePress(id, change);
}

// The numbers tie the two classes to the implementation IDs the plug-in's resources use, so they
// must agree with those resources.
REGISTER_IMPLEMENTATION(VNCVVarLinkPanelObserver, 0x1B9E3B);
REGISTER_IMPLEMENTATION(VNCVVarLinkPanelControlView, 0x1B9E3E);
