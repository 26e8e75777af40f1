/*
 * Runs the preferences dialog, whose controls are filled from the preferences block in memory,
 * checked, and read back into it. ShowTabulonPrefsDialog has the dialog manager make the dialog
 * through its creator, selects a panel and waits. The controller loads the widgets, validates the
 * column widths on OK and, once they pass, stores the fields, writes the block and announces the
 * change on the session workspace. Meanwhile the observer reacts to single controls: the defaults
 * button, the style tag list, the width boxes and panel switches. Loading and applying walk the
 * same tables of widget IDs and member pointers, which keeps the two in step.
 */
#include "ui/TabulonPrefsDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CAlert.h"
#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ResourceLocator.h"
#include "SessionWorkspace.h"
#include "TabulonIDs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "prefs/TabulonPrefs.h"
#include "prefs/TaggerColumnWidths.h"

namespace {

constexpr ClassID kTabulonPrefsDialogCreatorBoss{0x13C720};
constexpr WidgetID kTabulonPrefsSwitchWidget{0x13C75F};
constexpr WidgetID kTabulonDefaultsButton{0x13C75E};
constexpr ServiceID kTabulonPrefsPanelService{0x13C721};

// General panel.
struct TabulonDropDownField {
    WidgetID widget;
    // The index of the selected item is stored unchanged, so reordering a list's items would
    // change what stored preferences mean.
    int32_t TabulonPrefsRec::*field;
};
constexpr TabulonDropDownField kGeneralDropDowns[] = {
    {WidgetID{0x13C7C3}, &TabulonPrefsRec::naturalSort},
    {WidgetID{0x13C7C6}, &TabulonPrefsRec::pageLabelMode},
    {WidgetID{0x13C7C7}, &TabulonPrefsRec::pageSortMode},
};
// Within this code a further check box needs only a row in the table below, as loading and
// applying both walk it.
struct TabulonCheckBoxField {
    WidgetID widget;
    // Stored as 1 or 0; on loading, a non-zero value checks the box.
    uint8_t TabulonPrefsRec::*field;
};
constexpr TabulonCheckBoxField kGeneralCheckBoxes[] = {
    {WidgetID{0x13C7C1}, &TabulonPrefsRec::letterHeadings},
    {WidgetID{0x13C7C2}, &TabulonPrefsRec::caseSensitive},
    {WidgetID{0x13C7C0}, &TabulonPrefsRec::noDocumentWindows},
    {WidgetID{0x13C7C4}, &TabulonPrefsRec::pageRanges},
    {WidgetID{0x13C7C5}, &TabulonPrefsRec::caseSensitivePages},
};
constexpr WidgetID kAuxLayerNameWidget{0x13C7FA};

// Tagger panel: two sets of five width boxes, each with its alert.
struct TabulonWidthSet {
    // The boxes of a set have consecutive widget IDs from here on: 0x13C782 to 0x13C786 for the
    // first set, 0x13C787 to 0x13C78B for the second. Renumbering must keep these runs unbroken,
    // because Box reaches a column by adding its index.
    uint32_t firstBox;
    int32_t (TabulonPrefsRec::*widths)[kTaggerColumnCount];
    // String key of the alert shown when HiddenColumnFault rejects this set.
    const char* hiddenKey;
};
constexpr TabulonWidthSet kWidthSets[] = {
    {0x13C782, &TabulonPrefsRec::taggerColumnWidths, "0x13c700kIndexTaggerHiddenErrorKey"},
    {0x13C787, &TabulonPrefsRec::taggedItemsColumnWidths, "0x13c700kTaggedItemsHiddenErrorKey"},
};
constexpr WidgetID kTaggerOptionWidget{0x13C78C};

// Style panel: the nine texts in block order.
constexpr uint32_t kFirstStyleBox = 0x13C754;
// Entry i belongs to widget 0x13C754 + i, so pageRangeSeparator, the last one, sits in 0x13C75C.
// Swapping two entries would put their texts into each other's boxes. The array type also demands
// that each member is exactly kTabulonTextSize long.
char (TabulonPrefsRec::*const kStyleTexts[9])[kTabulonTextSize] = {
    &TabulonPrefsRec::groupHeadingPrefix, &TabulonPrefsRec::mfgPrefix,        &TabulonPrefsRec::level1Prefix,
    &TabulonPrefsRec::level2Prefix,       &TabulonPrefsRec::level3Prefix,     &TabulonPrefsRec::level4Prefix,
    &TabulonPrefsRec::pageNumberPrefix,   &TabulonPrefsRec::pageNumberSeparator, &TabulonPrefsRec::pageRangeSeparator,
};
constexpr WidgetID kConvertToTaggedTextWidget{0x13C7F8};
constexpr WidgetID kStyleTagList{0x13C75D};
constexpr WidgetID kStyleTagTarget{0x13C7BF};
// List items run from 0 to 27; item 0 inserts nothing and is the selection the list rests on.
constexpr int32_t kStyleTagCount = 28;

// The comparisons are strict, so frames that merely share an edge do not meet: with a ending at 10
// and b starting at 10, the answer is false.
bool FramesMeet(const PMRect& a, const PMRect& b) {
    return a.Left() < b.Right() && b.Left() < a.Right() && a.Top() < b.Bottom() && b.Top() < a.Bottom();
}

WidgetID Box(uint32_t first, int32_t column) { return WidgetID{first + static_cast<uint32_t>(column)}; }

// Marked as not translatable, so that text typed by the user is not taken for a string key.
PMString PlainPlatformText(const char* text) {
    PMString s;
    s.SetPlatformString(text);
    s.SetTranslatable(false);
    return s;
}

PMString PercentText(int32_t width) { return PlainPlatformText((std::to_string(width) + "%").c_str()); }

// The number a width box begins with; below 10 counts as 0.
int32_t WidthOfText(const PMString& text) {
    // strtol stops at the first character that does not belong to the number, so "45%" gives 45
    // and "abc" gives 0. "7" and "-20" end as 0 and "2500" as 1000; a number too large for a long
    // saturates and ends as 1000 too.
    const long value = std::strtol(text.GetUTF8String().c_str(), nullptr, 10);
    if (value < 10) return 0;
    return value > 1000 ? 1000 : static_cast<int32_t>(value);
}

// Taking the array by reference fixes its length and lets the same code fill a local copy during
// validation and the preferences member itself on apply.
void ReadWidths(const IPanelControlData* panel, uint32_t firstBox, int32_t (&w)[kTaggerColumnCount]) {
    for (int32_t i = 0; i < kTaggerColumnCount; ++i) w[i] = WidthOfText(GetWidgetText(panel, Box(firstBox, i)));
}

void ShowWidths(const IPanelControlData* panel, uint32_t firstBox, const int32_t (&w)[kTaggerColumnCount]) {
    for (int32_t i = 0; i < kTaggerColumnCount; ++i)
        SetWidgetTextTranslatable(panel, Box(firstBox, i), PercentText(w[i]), false);
}

// Fills the widgets of all the panels from `p`, not just those of the panel on show; used when the
// dialog opens and again after a reset to the defaults.
void LoadTabulonPanels(const IPanelControlData* panel, const TabulonPrefsRec& p) {
    for (const auto& d : kGeneralDropDowns) SelectDropDownItemEx(panel, d.widget, p.*d.field, true, false);
    for (const auto& b : kGeneralCheckBoxes) SetWidgetOn(panel, b.widget, p.*b.field != 0);
    SetWidgetTextTranslatable(panel, kAuxLayerNameWidget, PlainPlatformText(p.auxLayerName), false);
    SetWidgetOn(panel, kTaggerOptionWidget, p.taggerOption != 0);
    for (const auto& set : kWidthSets) ShowWidths(panel, set.firstBox, p.*set.widths);
    for (int i = 0; i < 9; ++i)
        SetWidgetTextTranslatable(panel, Box(kFirstStyleBox, i), PlainPlatformText(p.*kStyleTexts[i]), false);
    SetWidgetOn(panel, kConvertToTaggedTextWidget, p.convertToTaggedText != 0);
    // Item 0 is the one InsertStyleTag ignores, so loading never inserts a tag.
    SelectDropDownItemEx(panel, kStyleTagList, 0, true, false);
}

// The message carries no values: a listener has to read the block itself, so this must come after
// the new settings are stored there.
void BroadcastTabulonPrefsChanged() {
    InterfacePtr<ISubject> workspace(InstantiateAs<ISubject>(GetSessionWorkspace()));
    if (workspace) workspace->Change(MessageID{kTabulonPrefsChangedMessage}, ProtocolID{IID_ITABULONPROTOCOL.Get()});
}

// The host calls these in the order initialise, validate, apply; apply runs only when validation
// answered kInvalidWidgetID.
class TabulonPrefsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        LoadTabulonPanels(panel, TabulonPrefs());
    }

    // Each set is worked on in the boxes themselves: a missing "%" is added, widths that count as
    // 0 are shown as "0%", a hidden-column fault is looked for, and the widths are normalised.
    // ApplyDialogFields reads the boxes again, so normalised widths must be shown there or they
    // would be lost. Answering a box's ID keeps the dialog open at that box.
    WidgetID ValidateDialogFields() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        for (const auto& set : kWidthSets) {
            for (int32_t i = 0; i < kTaggerColumnCount; ++i) {
                const std::string text = GetWidgetText(panel, Box(set.firstBox, i)).GetUTF8String();
                // "33" becomes "33%". An empty box becomes "%", which reads as 0 and is then shown
                // as "0%" by the loop below.
                if (text.find('%') == std::string::npos)
                    SetWidgetTextTranslatable(panel, Box(set.firstBox, i), PlainPlatformText((text + "%").c_str()),
                                              false);
            }
            // A local copy, so the preferences stay untouched while the input can still be
            // rejected.
            int32_t w[kTaggerColumnCount];
            ReadWidths(panel, set.firstBox, w);
            for (int32_t i = 0; i < kTaggerColumnCount; ++i)
                if (w[i] == 0) SetWidgetTextTranslatable(panel, Box(set.firstBox, i), PercentText(0), false);
            // Negative means no fault; otherwise it is the index of the column at fault, so 2 in
            // the first set answers widget 0x13C784.
            const int32_t fault = HiddenColumnFault(w);
            if (fault >= 0) {
                CAlert::ErrorAlert(PMString(set.hiddenKey, PMString::kTranslateDuringCall));
                return Box(set.firstBox, fault);
            }
            if (NormaliseColumnWidths(w)) ShowWidths(panel, set.firstBox, w);
        }
        return kInvalidWidgetID;
    }

    // Copies the controls straight into the shared block, then saves it and tells the listeners
    // last, so that they find it complete. The widths are taken from the boxes as validation left
    // them.
    void ApplyDialogFields(WidgetID) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        TabulonPrefsRec& p = TabulonPrefs();
        for (const auto& d : kGeneralDropDowns) p.*d.field = GetDropDownSelection(panel, d.widget);
        for (const auto& b : kGeneralCheckBoxes) p.*b.field = IsWidgetOn(panel, b.widget) ? 1 : 0;
        SetTabulonPrefsText(p.auxLayerName, GetWidgetText(panel, kAuxLayerNameWidget).GetPlatformString());
        for (const auto& set : kWidthSets) ReadWidths(panel, set.firstBox, p.*set.widths);
        p.taggerOption = IsWidgetOn(panel, kTaggerOptionWidget) ? 1 : 0;
        for (int i = 0; i < 9; ++i)
            SetTabulonPrefsText(p.*kStyleTexts[i], GetWidgetText(panel, Box(kFirstStyleBox, i)).GetPlatformString());
        // Unlike the check boxes above, this one is stored as 2 or 0, using the control's own
        // number for selected; any other state counts as off.
        p.convertToTaggedText = static_cast<uint8_t>(GetWidgetState(panel, kConvertToTaggedTextWidget) == 2 ? 2 : 0);
        // The block in memory keeps the new settings either way; the user
        // learns that they will not outlive this session.
        if (WriteTabulonPrefs() != 0)
            CAlert::ErrorAlert(PMString(kTabulonPrefsNotWrittenKey, PMString::kTranslateDuringCall));
        // Sent even after a failed write, because the block in memory has changed all the same.
        BroadcastTabulonPrefsChanged();
    }
};

class TabulonPrefsDialogObserver : public CSelectableDialogObserver {
public:
    explicit TabulonPrefsDialogObserver(IPMUnknown* boss) : CSelectableDialogObserver(boss) {
        // Built in list order, so index i of styleTags_ holds the tag for item i of the drop-down;
        // InsertStyleTag depends on that match.
        for (int32_t i = 0; i < kStyleTagCount; ++i) {
            // The prefix, the word and the number: "0x13c700" "kStyleTagsTextKey" "7".
            const std::string key = std::string("0x13c700") + "kStyleTagsTextKey" + std::to_string(i);
            styleTags_.push_back(PMString(key.c_str(), PMString::kTranslateDuringCall));
        }
    }

    // Each widget is attached by the interface that reports its changes: the button's boolean, the
    // list's strings, the boxes' text. AutoDetach has to name the same pairs, so a widget added
    // here must be added there too.
    void AutoAttach() override {
        CSelectableDialogObserver::AutoAttach();
        AttachToWidget(kTabulonDefaultsButton, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kStyleTagList, IID_ISTRINGLISTCONTROLDATA);
        for (const auto& set : kWidthSets)
            for (int32_t i = 0; i < kTaggerColumnCount; ++i) AttachToWidget(Box(set.firstBox, i), IID_ITEXTCONTROLDATA);
    }
    void AutoDetach() override {
        CSelectableDialogObserver::AutoDetach();
        DetachFromWidget(kTabulonDefaultsButton, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kStyleTagList, IID_ISTRINGLISTCONTROLDATA);
        for (const auto& set : kWidthSets)
            for (int32_t i = 0; i < kTaggerColumnCount; ++i)
                DetachFromWidget(Box(set.firstBox, i), IID_ITEXTCONTROLDATA);
    }

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        if (!panel) return;
        // Handled before the widget tests because the subject is the panel switcher here. The
        // panel is remembered at once, without waiting for OK, and ShowTabulonPrefsDialog passes
        // it to ChooseTabulonPrefsPanel the next time.
        if (change == kPanelSwitchedMessage) {
            InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
            if (switcher) TabulonPrefs().lastPrefsPanel = static_cast<int32_t>(switcher->GetSelectedPanel().Get());
            return;
        }
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
        if (change == kTrueStateMessage && id == kTabulonDefaultsButton) {
            // The block is reset first, since the panels are then loaded from it.
            SetDefaultTabulonPrefs();
            LoadTabulonPanels(panel, TabulonPrefs());
        } else if (change == kPopupChangedMessage && id == kStyleTagList) {
            InsertStyleTag(panel);
        } else if (change == kTextChangedMessage && !rewriting_) {
            // Text changes of other widgets can arrive here as well; RewriteWidthBox drops IDs
            // outside the two width ranges.
            RewriteWidthBox(panel, id);
        }
    }

private:
    // Puts the chosen tag into the style box whose frame overlaps that of kStyleTagTarget,
    // replacing the selected characters. The box is found by position alone, so moving widgets on
    // the panel can change where tags go. The first overlapping box in table order wins; with
    // none, nothing is inserted.
    void InsertStyleTag(const IPanelControlData* panel) {
        const int32_t item = GetDropDownSelection(panel, kStyleTagList);
        // This also ends the call that a change message from the list's own return to item 0 would
        // cause.
        if (item <= 0 || item >= kStyleTagCount) return;
        PMRect target;
        GetWidgetFrame(panel, kStyleTagTarget, &target);
        for (int i = 0; i < 9; ++i) {
            PMRect frame;
            GetWidgetFrame(panel, Box(kFirstStyleBox, i), &frame);
            if (!FramesMeet(frame, target)) continue;
            const std::string tag = styleTags_[static_cast<std::size_t>(item)].GetPlatformString();
            if (!tag.empty()) {
                const std::string text = GetWidgetText(panel, Box(kFirstStyleBox, i)).GetPlatformString();
                int32_t start = 0, end = 0;
                GetWidgetRange(panel, Box(kFirstStyleBox, i), &start, &end);
                // The clamping keeps 0 <= from <= to <= text.size(), so that substr cannot throw.
                // For "abcdef", the range 2 to 4 and the tag "XY" the result is "abXYef"; a bare
                // caret at 3 gives "abcXYdef".
                const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, start)), text.size());
                const std::size_t to = std::min<std::size_t>(std::max<std::size_t>(from, std::max(0, end)), text.size());
                const std::string replaced = text.substr(0, from) + tag + text.substr(to);
                SetWidgetTextTranslatable(panel, Box(kFirstStyleBox, i), PlainPlatformText(replaced.c_str()), false);
            }
            break;
        }
        // Back at item 0, the list can report a change even when the user picks the same tag
        // again.
        if (GetDropDownSelection(panel, kStyleTagList) != 0) SelectDropDownItemEx(panel, kStyleTagList, 0, true, false);
    }

    // While the user edits a width box it shows its number with "%".
    void RewriteWidthBox(const IPanelControlData* panel, WidgetID id) {
        for (const auto& set : kWidthSets) {
            if (id.Get() < set.firstBox || id.Get() >= set.firstBox + kTaggerColumnCount) continue;
            const PMString text = GetWidgetText(panel, id);
            // A cleared box is left empty so that the user can type a new number; validation turns
            // one that stays empty into "0%".
            if (text.IsEmpty()) return;
            const std::string wanted = std::to_string(WidthOfText(text)) + "%";
            // Leaves "45%" alone, while "45" and "45x" both go on to be rewritten as "45%".
            if (text.GetUTF8String() == wanted) return;
            // Setting the text can send another text change to Update; the flag keeps that from
            // starting a rewrite within this one.
            rewriting_ = true;
            SetWidgetTextTranslatable(panel, id, PlainPlatformText(wanted.c_str()), false);
            rewriting_ = false;
            return;
        }
    }

    std::vector<PMString> styleTags_;
    bool rewriting_ = false;
};

// The dialog manager comes here when ShowTabulonPrefsDialog asks it for a dialog from the creator
// boss.
class TabulonPrefsDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
        if (!mgr) return nullptr;
        const ResourceLocator view(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                                   PluginID{kTabulonPrefix}, kViewRsrcType, RsrcID{250}, 1);
        return mgr->CreateNewDialog(view, IDialog::kMovableModal);
    }
    // This resource lists the dialog's panels in order; their views are named by the panel
    // creators below.
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{260}; }
};

// The three panel creators differ only in the view resource they name; the base class makes the
// panel from it.
class TabulonPrefsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{257}; }
};
class IndexTaggerPrefsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{259}; }
};
class StylePrefsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{255}; }
};

}  // namespace

// True means that the dialog was made and a panel could be selected, not that the user chose OK;
// storing the settings is the controller's work.
bool ShowTabulonPrefsDialog(int32_t requested) {
    if (!GetExecutionContextSession()) return false;
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    if (!mgr) return false;
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(kTabulonPrefsDialogCreatorBoss));
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    auto switcher = QueryWidgetData<IPanelSwitcher>(panel, kTabulonPrefsSwitchWidget);
    if (!dialog || !switcher) return false;
    // The switcher must know the service that supplies its panels before it is asked to select
    // one.
    switcher->SetPanelService(kTabulonPrefsPanelService);
    const int32_t shown = ChooseTabulonPrefsPanel(requested, TabulonPrefs().lastPrefsPanel);
    // Giving up before Open means that a dialog without a selected panel is never shown.
    if (!switcher->SelectPanel(WidgetID{static_cast<uint32_t>(shown)}, false)) return false;
    dialog->Open();
    if (dialog->IsOpen()) dialog->WaitForDialog();
    return true;
}

void SetIntWidgetValue(IDialogController* controller, WidgetID widget, int32_t state) {
    if (!controller) return;
    InterfacePtr<IPanelControlData> panel(controller, IID_IPANELCONTROLDATA);
    SetWidgetState(panel, widget, state);
}

// Implementation numbers are separate from widget numbers: 0x13C715 here has nothing to do with
// the utility dialog's widget of the same number.
REGISTER_IMPLEMENTATION(TabulonPrefsDialogCreator, 0x13C713);
REGISTER_IMPLEMENTATION(TabulonPrefsDialogController, 0x13C701);
REGISTER_IMPLEMENTATION(TabulonPrefsDialogObserver, 0x13C702);
REGISTER_IMPLEMENTATION(TabulonPrefsPanelCreator, 0x13C715);
REGISTER_IMPLEMENTATION(IndexTaggerPrefsPanelCreator, 0x13C716);
REGISTER_IMPLEMENTATION(StylePrefsPanelCreator, 0x13C714);
