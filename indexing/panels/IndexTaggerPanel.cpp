/*
 * Drives the index tagger panel: five vocabulary columns, the tags of the current selection and
 * the buttons that act on both. The observer receives the host's messages and passes them to free
 * functions, which share one state through TaggerPanelState. A click in a level column records the
 * entry's index, and the lists to its right are rebuilt from it. The current texts of the columns
 * are what a new tag is made of. Tags are read and written through the selection suite, and after
 * a change the tag list is refreshed before the buttons, which depend on it.
 */
#include "panels/IndexTaggerPanel.h"

#include <cmath>

#include <algorithm>

#include "ActiveSelectionObserver.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDataBase.h"
#include "ISession.h"
#include "PersistUtils.h"
#include "CAlert.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IBoolData.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelSizeConstraints.h"
#include "ISubject.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"
#include "TabulonIDs.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "build/IndexBuild.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "lists/IndexListFiles.h"
#include "panels/EntryDialogs.h"
#include "panels/IndexTaggerColumns.h"
#include "proof/PageProof.h"
#include "suite/ITabulonSuite.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

constexpr int32_t kTaggerPrefsPanel = 0x13C753;
constexpr int32_t kTaggerActionID = 0x13C710;
constexpr int32_t kTaggerHeaderCount = 2 * kTaggerColumnCount;

InterfacePtr<IControlView> TaggerWidget(IPanelControlData* panel, WidgetID id) {
    IControlView* view = panel ? panel->FindWidget(id) : nullptr;
    // FindWidget hands out a pointer without a reference of its own, while the InterfacePtr made
    // from it releases one at its end. Without the AddRef the view would be released once too
    // often.
    if (view) view->AddRef();
    return InterfacePtr<IControlView>(view);
}

InterfacePtr<ITreeViewController> TaggerTree(IPanelControlData* panel, WidgetID id) {
    return InterfacePtr<ITreeViewController>(TaggerWidget(panel, id), IID_ITREEVIEWCONTROLLER);
}

InterfacePtr<ITreeViewController> ColumnTree(IPanelControlData* panel, int32_t column) {
    return TaggerTree(panel, ColumnWidget(kColumnListWidget, column));
}

PMString TaggerPlainText(const PMString& text) {
    PMString plain = text;
    plain.SetTranslatable(false);
    plain.SetTranslated();
    return plain;
}

// The state and the widget are set together. Tags are built from the state's text, so a text put
// only into the widget would be shown but not tagged.
void SetColumnEntryText(IPanelControlData* panel, int32_t column, const PMString& text) {
    TaggerPanelState().data.SetColumnText(column, TaggerPlainText(text));
    SetWidgetTextTranslatable(panel, ColumnEntryTextWidget(column), TaggerPlainText(text), false);
}

// The other columns stay unset, so SetSelections leaves them alone, except that a level clears the
// levels below it.
IndexTaggerDialogData::ColumnChoice OneColumnChoice(int32_t column, int32_t index) {
    IndexTaggerDialogData::ColumnChoice choice;
    choice[column] = index;
    return choice;
}

// Rebuilds one column's rows and shows its recorded choice, or none.
void RebuildColumn(IPanelControlData* panel, int32_t column) {
    IndexTaggerPanelState& state = TaggerPanelState();
    IndexTaggerDialogData& data = state.data;
    // Fetched anew for each column, because the list of a level depends on the choice in the level
    // to its left.
    const IndexList* list = data.GetCurrentLists()[column];
    InterfacePtr<ITreeViewController> tree = ColumnTree(panel, column);
    if (tree) {
        tree->Refresh();
        tree->DeselectAll(false);
    }
    const int32_t count = list ? static_cast<int32_t>(list->size()) : 0;
    const int32_t at = data.GetSelections()[column];
    if (at >= 0 && at < count) {
        // The state records indexes in list order, while the tree wants rows. In descending order
        // index 1 of 4 entries is row 4 - 1 - 1 = 2.
        const int32_t row = state.descending[column] ? count - 1 - at : at;
        if (tree) tree->Select(IntNodeID::Create(row), false);
        SetColumnEntryText(panel, column, (*list)[static_cast<std::size_t>(at)].text);
    } else {
        // GetCurrentLists has already clamped the levels, so an index still out of range here is
        // the manufacturer's. It is reset to none.
        if (at != -1) data.SetSelections(OneColumnChoice(column, -1));
        SetColumnEntryText(panel, column, PMString());
    }
}

bool FrameIsHilited(IPanelControlData* panel, int32_t frame) {
    InterfacePtr<IBoolData> hilite(TaggerWidget(panel, WidgetID(frame)), IID_IBOOLDATA);
    return hilite && hilite->Get();
}

void HiliteFrame(IPanelControlData* panel, int32_t frame, bool on) {
    InterfacePtr<IControlView> view = TaggerWidget(panel, WidgetID(frame));
    InterfacePtr<IBoolData> hilite(view, IID_IBOOLDATA);
    if (!hilite) return;
    hilite->Set(on);
    view->Invalidate();
}

InterfacePtr<ITabulonSuite> TaggerSuite() { return InterfacePtr<ITabulonSuite>(QueryTabulonSelectionSuite()); }

// Without a suite the answer is an empty list, which callers handle like a selection without tags.
IndexTagList SelectionTags(ITabulonSuite* suite) {
    IndexTagList tags;
    if (suite) suite->GetTags(tags);
    return tags;
}

// A null tag empties all five fields.
void ShowTagFields(IPanelControlData* panel, const IndexTag* tag) {
    SetWidgetTextTranslatable(panel, kTagMfgFieldWidget, tag ? TaggerPlainText(tag->manufacturer) : PMString(), false);
    for (int32_t i = 0; i < 4; ++i)
        SetWidgetTextTranslatable(panel, WidgetID(kTagLevelFieldWidget + i),
                                  tag ? TaggerPlainText(tag->level[i]) : PMString(), false);
}

// Shows `tag`, or with none the recorded row's tag of the selection (its
// first when the row lies outside), selecting its row.
void ShowTag(IPanelControlData* panel, const IndexTag* tag) {
    // Declared outside the branch because `tag` may point into it until ShowTagFields has run.
    IndexTagList tags;
    if (!tag) {
        tags = SelectionTags(TaggerSuite());
        if (!tags.empty()) {
            int32_t row = TaggerPanelState().data.GetTagRow();
            if (row < 0 || row >= static_cast<int32_t>(tags.size())) row = 0;
            if (InterfacePtr<ITreeViewController> tree = TaggerTree(panel, kTagListWidget)) {
                tree->DeselectAll(false);
                tree->Select(IntNodeID::Create(row), false);
            }
            tag = &tags[static_cast<std::size_t>(row)];
        }
    }
    ShowTagFields(panel, tag);
}

// Takes the texts last shown in the five columns. The page text is not set here, as it belongs to
// a single tag and comes from the properties dialog.
IndexTag BuildTagFromColumns() {
    const auto& texts = TaggerPanelState().data.GetColumnTexts();
    IndexTag tag;
    tag.manufacturer = texts[kMfgColumn];
    for (int32_t i = 0; i < 4; ++i) tag.level[i] = texts[kLevel1Column + i];
    return tag;
}

void AfterTagChange(IPanelControlData* panel) {
    RefreshTagList(panel);
    UpdateTaggerButtons(panel);
}

// A tag operation in one named command sequence: one undo step.
template <class Change>
void InTaggerSequence(const char* nameKey, Change&& change) {
    // The context lives until this function returns, so every command that `change` issues falls
    // into the sequence. If no sequence could be made, the change still runs, only without a name.
    CmdUtils::SequenceContext sequence;
    if (sequence.get()) sequence.get()->SetName(PMString(nameKey, PMString::kTranslateDuringCall));
    change();
}

// ModalAlert answers the number of the button pressed. Only button 1, OK, counts as consent.
bool TaggerConfirm(const PMString& message) {
    return CAlert::ModalAlert(message, PMString("0x13c700kTabulonOKButtonTitleKey", PMString::kTranslateDuringCall),
                              PMString("0x13c700kTabulonCancelButtonTitleKey", PMString::kTranslateDuringCall)) == 1;
}

void PasteTags(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    // Pasting replaces the tags of the selection, while AppendTags keeps them. With 2 tags on the
    // selection and 3 on the clipboard, pasting leaves 3 and appending 5.
    InTaggerSequence("0x13c700kPasteEntriesSeqNameKey", [&] { suite->SetTags(TaggerPanelState().clipboard); });
    AfterTagChange(panel);
}

void AppendTags(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    InTaggerSequence("0x13c700kAppendEntriesSeqNameKey", [&] {
        // The suite sets a whole list at once, so the present tags are read first and written back
        // with the clipboard's behind them.
        IndexTagList tags = SelectionTags(suite);
        for (const IndexTag& tag : TaggerPanelState().clipboard) tags.push_back(tag);
        suite->SetTags(tags);
    });
    AfterTagChange(panel);
}

void NewTag(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    InTaggerSequence("0x13c700kNewEntrySeqNameKey", [&] {
        suite->AddTag(BuildTagFromColumns());
        // Read again after adding, to show what the selection now holds. The new tag is taken to
        // be the last one; an empty list means there is nothing to show.
        const IndexTagList tags = SelectionTags(suite);
        if (tags.empty()) return;
        SelectTagRow(panel, static_cast<int32_t>(tags.size()) - 1);
        ShowTag(panel, &tags.back());
    });
    AfterTagChange(panel);
}

void ReplaceTag(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    InTaggerSequence("0x13c700kReplaceEntrySeqNameKey", [&] {
        const IndexTag built = BuildTagFromColumns();
        IndexTagList tags = SelectionTags(suite);
        const int32_t row = TaggerPanelState().data.GetTagRow();
        // The recorded row can lie outside the present list, or be -1 for none. Nothing is
        // replaced then.
        if (row < 0 || row >= static_cast<int32_t>(tags.size())) return;
        tags[static_cast<std::size_t>(row)] = built;  // the whole tag: its page text too
        suite->SetTags(tags);
        ShowTag(panel, &tags[static_cast<std::size_t>(row)]);
    });
    AfterTagChange(panel);
}

void DeleteTag(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    IndexTagList tags = SelectionTags(suite);
    const int32_t row = TaggerPanelState().data.GetTagRow();
    PMString prompt("0x13c700kDeleteWarningPromptKey", PMString::kTranslateDuringCall);
    // Rows count from 0, but the list numbers them from 1 (see TagRowText), so the prompt names
    // the number the user sees.
    const PMString number = PMString::AsNumber(row + 1);
    ReplaceCaretParamsPM(prompt, &number, nullptr, nullptr);
    if (!TaggerConfirm(prompt)) return;
    InTaggerSequence("0x13c700kDeleteEntrySeqNameKey", [&] {
        if (row < 0 || row >= static_cast<int32_t>(tags.size())) return;
        tags.erase(tags.begin() + row);
        suite->SetTags(tags);
        if (tags.empty()) return;
        // Selects the tag that moved into the gap, or the new last one. Deleting row 2 of 3 tags
        // leaves 2, and min(2, 1) selects row 1; deleting row 0 selects row 0 again.
        const int32_t shown = std::min(row, static_cast<int32_t>(tags.size()) - 1);
        SelectTagRow(panel, shown);
        ShowTag(panel, &tags[static_cast<std::size_t>(shown)]);
    });
    AfterTagChange(panel);
}

void ClearTags(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    if (!TaggerConfirm(PMString("0x13c700kClearAllWarningPromptKey", PMString::kTranslateDuringCall))) return;
    // An empty list removes every tag. The question comes before the sequence opens, so cancelling
    // leaves no undo step behind.
    InTaggerSequence("0x13c700kClearEntriesSeqNameKey", [&] { suite->SetTags(IndexTagList()); });
    AfterTagChange(panel);
}

void CopyTags() {
    IndexTaggerPanelState& state = TaggerPanelState();
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    // This clipboard is part of the panel's state, apart from the system's, and it keeps its tags
    // when the selection changes. The flag set next is what enables the paste and append buttons;
    // copying from a selection without tags clears both.
    state.clipboard = SelectionTags(suite);
    state.data.SetClipboardFlag(state.clipboard.empty() ? 0 : 1);
}

void TagProperties(IPanelControlData* panel) {
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    if (!suite) return;
    IndexTagList tags = SelectionTags(suite);
    const int32_t row = TaggerPanelState().data.GetTagRow();
    if (row < 0) {
        CAlert::ErrorAlert(PMString("Invalid item index", PMString::kNoTranslate));
        return;
    }
    if (row >= static_cast<int32_t>(tags.size())) return;
    IndexTag& tag = tags[static_cast<std::size_t>(row)];
    PropertiesDialogData answer;
    answer.pageText = tag.pageText;
    // The first test covers a dialog that could not be made, the second one that was cancelled. In
    // both cases the tag stays as it was.
    if (!RunEntryPropertiesDialog(answer) || answer.cancelled) return;
    tag.pageText = answer.pageText;
    // Only one page text differs, but the suite takes the whole list, so all tags are written back
    // in their order.
    suite->SetTags(tags);
    // The tag list shows which rows carry a page text.
    RefreshTagList(panel);
}

void AddListEntry(IPanelControlData* panel) {
    IndexTaggerPanelState& state = TaggerPanelState();
    AddDeleteEntryDialogData answer;
    answer.taggerData = &state.data;
    if (!RunAddEntryDialog(answer) || answer.cancelled) return;
    // `answer.column` is a chooser item, so it is checked as such before it is converted to a
    // panel column.
    if (answer.column < 0 || answer.column >= kTaggerColumnCount || answer.entryText.IsEmpty()) return;
    const int32_t column = EntryChooserItemColumn(answer.column);
    IndexList* list = state.data.GetCurrentLists()[column];
    if (!list) return;
    // The column returns to ascending order, so its rows match the list as sorted below.
    state.descending[column] = false;
    list->push_back(IndexListEntry{TaggerPlainText(answer.entryText), {}});
    SortIndexList(*list);
    const int32_t size = static_cast<int32_t>(list->size());
    if (column == kMfgColumn) RefreshColumns(panel, 0);
    else RefreshColumns(panel, column == kLevel1Column || size > 1 ? column : column - 1);
}

void DeleteListEntry(IPanelControlData* panel) {
    IndexTaggerPanelState& state = TaggerPanelState();
    // Takes the highlight off but keeps the recorded active column, because 0 is not a frame and
    // SetActiveColumn returns early. The delete dialog still needs that column to choose its first
    // item.
    SetActiveColumn(panel, 0, false);
    AddDeleteEntryDialogData answer;
    answer.taggerData = &state.data;
    if (!RunDeleteEntryDialog(answer) || answer.cancelled) return;
    if (answer.column < 0 || answer.column >= kTaggerColumnCount) return;
    const int32_t column = EntryChooserItemColumn(answer.column);
    // What is deleted is the panel's current entry of the chosen column; the text returned by the
    // dialog is not used.
    const PMString text = state.data.GetColumnTexts()[column];
    PMString prompt("0x13c700kTabulonAreYouSureDeleteEntry", PMString::kTranslateDuringCall);
    const PMString name = EntryChooserItemName(answer.column);
    const PMString shown = TaggerPlainText(text);
    ReplaceCaretParamsPM(prompt, &shown, &name, nullptr);
    if (CAlert::ModalAlert(prompt, PMString("0x13c700kTabulonYesButtonTitleKey", PMString::kTranslateDuringCall),
                           PMString("0x13c700kTabulonCancelButtonTitleKey", PMString::kTranslateDuringCall)) != 1)
        return;
    IndexList* list = state.data.GetCurrentLists()[column];
    if (!list) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        // Compares the exact text and removes the first match, together with the sub-entries it
        // owns. Erasing invalidates the iterator, so the loop has to stop there.
        if (!(it->text == text)) continue;
        list->erase(it);
        break;
    }
    const bool emptied = list->empty();
    state.data.GetCurrentLists();
    // When the last sub-entry is gone its parent loses the bullet, so the refresh starts one
    // column further left. Level 1 and the manufacturer column have no parent to redraw.
    RefreshColumns(panel, column >= kLevel2Column && emptied ? column - 1 : column);
}

bool AnyColumnRowSelected(IPanelControlData* panel) {
    for (int32_t c = 0; c < kTaggerColumnCount; ++c)
        if (InterfacePtr<ITreeViewController> tree = ColumnTree(panel, c); tree && !tree->GetSelectedItems().empty())
            return true;
    return false;
}

// Carries out the command of a button and tells whether `widget` was one of the panel's. The
// column headers are tested first because they are a range of ten consecutive IDs, not single
// constants.
bool PressTaggerButton(IPanelControlData* panel, WidgetID widget) {
    IndexTaggerPanelState& state = TaggerPanelState();
    const int32_t id = widget.Get();
    if (id >= kColumnHeaderWidget && id < kColumnHeaderWidget + kTaggerHeaderCount) {
        ToggleColumnOrder(panel, id);
        return true;
    }
    if (widget == kBuildIndexButton) RunTabulonBuild();
    else if (widget == kTaggerActionButton) PerformTaggerAction(kTaggerActionID);
    else if (widget == kPageProofButton) RunTabulonPageProof();
    else if (widget == kCopyTagsButton) CopyTags();
    else if (widget == kPasteTagsButton) PasteTags(panel);
    else if (widget == kAppendTagsButton) AppendTags(panel);
    else if (widget == kAddListEntryButton) AddListEntry(panel);
    else if (widget == kDeleteListEntryButton) DeleteListEntry(panel);
    else if (widget == kOpenListButton) {
        OpenIndexListFile(&state.data);
        // Two calls are needed: starting at 0 rebuilds the manufacturer column alone, starting at
        // 1 rebuilds all four levels.
        RefreshColumns(panel, 0);
        RefreshColumns(panel, 1);
    } else if (widget == kSaveListButton) SaveIndexListFile(&state.data);
    else if (widget == kTaggerPrefsButton) ShowTabulonPrefsDialog(kTaggerPrefsPanel);
    else if (widget == kNewTagButton) NewTag(panel);
    else if (widget == kReplaceTagButton) ReplaceTag(panel);
    else if (widget == kDeleteTagButton) DeleteTag(panel);
    else if (widget == kClearTagsButton) ClearTags(panel);
    else if (widget == kTagPropertiesButton) TagProperties(panel);
    else return false;
    return true;
}

// The buttons the observer attaches to. A new button needs an entry here as well as a branch in
// PressTaggerButton, or its clicks are not reported. The column headers are attached separately.
constexpr WidgetID kTaggerButtons[] = {
    kBuildIndexButton,   kTaggerActionButton, kPageProofButton,      kCopyTagsButton,   kPasteTagsButton,
    kAppendTagsButton,   kAddListEntryButton, kDeleteListEntryButton, kOpenListButton,  kSaveListButton,
    kTaggerPrefsButton,  kNewTagButton,       kReplaceTagButton,     kTagPropertiesButton, kDeleteTagButton,
    kClearTagsButton};

class IndexTaggerPanelObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;

    void AutoAttach() override {
        ActiveSelectionObserver::AutoAttach();
        Widgets(true);
        AttachTo(Workspace().get(), ProtocolID{IID_ITABULONPROTOCOL.Get()});
        AttachTo(Context().get(), kActiveContextProtocol);
        FollowFrontDocument();
        IndexTaggerPanelState& state = TaggerPanelState();
        // The lists must be in place before the columns are refreshed, since the rows come from
        // them. The buttons are updated last, because their states depend on the lists, the column
        // texts and the tag row.
        AttachIndexLists(&state.data);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        RefreshColumns(panel, 0);
        RefreshColumns(panel, 1);
        LayoutTaggerColumns(panel, 0, 0);
        // With `hilite` false this takes the highlight off the column recorded before and records
        // none, so the panel opens without an active column.
        SetActiveColumn(panel, state.data.GetActiveColumnID(), false);
        RefreshTagList(panel);
        UpdateTaggerButtons(panel);
    }
    // Undoes what AutoAttach attached. The panel's state is static and outlives the observer, so
    // the copied tags and the sort orders are still there when the panel is shown again.
    void AutoDetach() override {
        DetachIndexLists(&TaggerPanelState().data);
        DetachFrom(Workspace().get(), ProtocolID{IID_ITABULONPROTOCOL.Get()});
        DetachFrom(Context().get(), kActiveContextProtocol);
        DetachFrom(document_.get(), kTagChangeProtocol);
        document_ = InterfacePtr<ISubject>();
        Widgets(false);
        ActiveSelectionObserver::AutoDetach();
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        ActiveSelectionObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        const WidgetID widget = view ? view->GetWidgetID() : kInvalidWidgetID;
        if (protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()} && change == kTrueStateMessage) {
            PressTaggerButton(panel, widget);
        } else if (protocol == ProtocolID{IID_ITREEVIEWCONTROLLER.Get()} && change == kListSelectionChangedMessage) {
            if (widget == kTagListWidget) TagRowChosen(panel);
            // The column lists have consecutive IDs in column order, so the difference is the
            // column. Any other widget falls outside 0 to 4.
            const int32_t column = widget.Get() - kColumnListWidget;
            if (column >= 0 && column < kTaggerColumnCount) ColumnSelectionChanged(panel, column);
        } else if (protocol == ProtocolID{IID_ITABULONPROTOCOL.Get()}) {
            // The preferences have changed, so the widths are taken over and the columns laid out
            // again with no change in size.
            TaggerPanelState().data.ReloadTaggerSettings();
            LayoutTaggerColumns(panel, 0, 0);
        } else if (protocol == kTagChangeProtocol) {
            RefreshTagList(panel);
        } else if (protocol == kActiveContextProtocol && change == kContextDocumentChangedMessage) {
            FollowFrontDocument();
        }
        // Runs after every message, whichever branch handled it, so the handlers above need not
        // update the buttons themselves.
        UpdateTaggerButtons(panel);
    }

protected:
    void HandleSelectionChanged() override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        const IndexTagList tags = SelectionTags(TaggerSuite());
        // The tree is refreshed first, so that its rows belong to the new selection before row 0
        // is chosen. The fields are emptied in any case and filled again only when there is a tag.
        if (InterfacePtr<ITreeViewController> tree = TaggerTree(panel, kTagListWidget)) tree->Refresh();
        ShowTagFields(panel, nullptr);
        if (tags.empty()) {
            TaggerPanelState().data.SetTagRow(-1);
        } else {
            SelectTagRow(panel, 0);
            ShowTag(panel, &tags.front());
        }
    }

private:
    static constexpr ProtocolID kTagChangeProtocol{IID_ITABULONSLUGDATA.Get()};

    static InterfacePtr<ISubject> Context() {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        return InterfacePtr<ISubject>(context, IID_ISUBJECT);
    }
    // Tag changes come from the front document; the panel moves with it.
    void FollowFrontDocument() {
        // Letting go of the former document first keeps a single attachment, however often this is
        // called. Without a front document the panel stays unattached until the next change of
        // context.
        DetachFrom(document_.get(), kTagChangeProtocol);
        document_ = InterfacePtr<ISubject>();
        InterfacePtr<IDocument> front(GetFrontDocument());
        IDataBase* db = front ? ::GetDataBase(front) : nullptr;
        if (!db) return;
        // The document is the root object of its database, so its subject is reached through the
        // root UID.
        document_ = InterfacePtr<ISubject>(InstantiateAs<ISubject>(UIDRef(db, db->GetRootUID())));
        AttachTo(document_.get(), kTagChangeProtocol);
    }

    static InterfacePtr<ISubject> Workspace() { return InterfacePtr<ISubject>(InstantiateAs<ISubject>(GetSessionWorkspace())); }

    // Follows a click in the tag list. Only the first selected row counts, and it is checked
    // against the tags as they are now. The tree already shows the choice, so just the fields are
    // filled; with no valid row the recorded row becomes -1 and the fields are emptied.
    void TagRowChosen(IPanelControlData* panel) {
        InterfacePtr<ITreeViewController> tree = TaggerTree(panel, kTagListWidget);
        const std::vector<NodeID> rows = tree ? tree->GetSelectedItems() : std::vector<NodeID>();
        const auto* node = rows.empty() ? nullptr : dynamic_cast<const IntNodeID*>(rows.front().Get());
        const int32_t row = node ? node->Get() : -1;
        const IndexTagList tags = SelectionTags(TaggerSuite());
        if (row >= 0 && row < static_cast<int32_t>(tags.size())) {
            TaggerPanelState().data.SetTagRow(row);
            ShowTagFields(panel, &tags[static_cast<std::size_t>(row)]);
        } else {
            TaggerPanelState().data.SetTagRow(-1);
            ShowTagFields(panel, nullptr);
        }
    }

    InterfacePtr<ISubject> document_;

    void Widgets(bool attach) {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        if (!panel) return;
        // One lambda serves both directions, so attaching and detaching go through the same
        // widgets and protocols and stay paired.
        const auto follow = [&](WidgetID id, PMIID protocol) {
            InterfacePtr<ISubject> subject(panel->FindWidget(id), IID_ISUBJECT);
            if (attach) AttachTo(subject.get(), ProtocolID{protocol.Get()});
            else DetachFrom(subject.get(), ProtocolID{protocol.Get()});
        };
        for (WidgetID id : kTaggerButtons) follow(id, IID_IBOOLEANCONTROLDATA);
        for (int32_t i = 0; i < kTaggerHeaderCount; ++i)
            follow(ColumnWidget(kColumnHeaderWidget, i), IID_IBOOLEANCONTROLDATA);
        for (int32_t c = 0; c < kTaggerColumnCount; ++c)
            follow(ColumnWidget(kColumnListWidget, c), IID_ITREEVIEWCONTROLLER);
        follow(kTagListWidget, IID_ITREEVIEWCONTROLLER);
    }
};

// The panel's size limits, and what moves when it is resized.
class IndexTaggerControlView : public CPMUnknown<IPanelSizeConstraints> {
public:
    using CPMUnknown::CPMUnknown;
    PMPoint ConstrainDimensions(const PMPoint& wanted) const override {
        // Width is kept between 703 and 1200 and height between 370 and 800.
        return PMPoint(std::clamp<PMReal>(wanted.X(), 703, 1200), std::clamp<PMReal>(wanted.Y(), 370, 800));
    }
    void Resized(PMReal dx, PMReal dy) override {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        // Shifts the left and right edges of a widget by separate amounts: equal amounts move it,
        // different ones resize it. With dx = 40 the first two widgets below move by 10 and the
        // third by 20, the fourth grows by 20 to the left and the fifth by 20 to the right.
        const auto move = [&](int32_t id, PMReal left, PMReal right) {
            InterfacePtr<IControlView> view = TaggerWidget(panel, WidgetID(id));
            if (!view) return;
            const PMRect f = view->GetFrame();
            view->SetFrame(PMRect(f.Left() + left, f.Top(), f.Right() + right, f.Bottom()));
        };
        move(0x13C731, dx / 4, dx / 4);
        move(0x13C730, dx / 4, dx / 4);
        move(0x13C745, dx / 2, dx / 2);
        move(0x13C737, -dx / 2, 0);
        move(0x13C736, 0, dx / 2);
        LayoutTaggerColumns(panel, dx, dy);
    }
};

}  // namespace

// The one state shared by the observer, the control view and the free functions. It is made on
// first use, and its constructor then reads the tagger preferences.
IndexTaggerPanelState& TaggerPanelState() {
    static IndexTaggerPanelState state;
    return state;
}

// UpdateTaggerButtons passes in turn: the selection tool is on a single item, the selection has
// tags, a tag row is recorded, there is a manufacturer or level 1 text, and the clipboard holds
// tags. The results fill the struct by position, so their order must follow its fields.
TaggerButtonStates TaggerTagButtonStates(bool s, bool h, bool r, bool e, bool c) {
    return {e && s, e && r && s, r && h, h && r, h, h, s && c, s && c};
}

// Shares the space between `left` and `right` by percentage, with a gap of 10 after each shown
// column. Five widths of 20 from 0 to 703 leave 703 - 50 = 653, so each column gets 130.6, rounded
// to 131: 0 to 131, 141 to 272, and so on. The last would end at 695 and is cut to 693. A column
// of width 0 or less keeps the edges {0, 0} and takes no gap.
std::array<std::array<PMReal, 2>, kTaggerColumnCount> TaggerColumnEdges(const int32_t (&widths)[kTaggerColumnCount],
                                                                         PMReal left, PMReal right) {
    std::array<std::array<PMReal, 2>, kTaggerColumnCount> edges{};
    int32_t shown = 0;
    for (int32_t w : widths) shown += w > 0 ? 1 : 0;
    const PMReal usable = right - left - 10 * shown;
    PMReal x = left;
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        if (widths[c] <= 0) continue;
        PMReal end = x + std::floor(widths[c] * usable / 100 + 0.5);
        if (end > right - 10) end = right - 10;
        edges[c] = {x, end};
        x = end + 10;
    }
    return edges;
}

void PerformTaggerAction(int32_t action) {
    ISession* session = GetExecutionContextSession();
    // Without a session or an action manager the request is dropped silently.
    if (!session) return;
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    InterfacePtr<IActiveContext> context(session, IID_IACTIVECONTEXT);
    if (actions) actions->PerformAction(context, ActionID{static_cast<uint32_t>(action)});
}

PMString TagRowText(int32_t row, const IndexTag& tag) {
    PMString text = PMString::AsNumber(row + 1);
    // The star marks a tag with a page text of its own: row 0 reads "1*" with one and "1" without.
    if (!tag.pageText.IsEmpty()) text.Append(U'*');
    text.SetTranslatable(false);
    text.SetTranslated();
    return text;
}

// The manufacturer list stands alone, so 0 rebuilds just that column. A level rebuilds itself and
// the levels to its right, from left to right, because each takes its list from the choice before
// it.
void RefreshColumns(IPanelControlData* panel, int32_t start) {
    if (start < 0 || start >= kTaggerColumnCount) return;
    const int32_t last = start == kMfgColumn ? kMfgColumn : kLevel4Column;
    for (int32_t column = start; column <= last; ++column) {
        RebuildColumn(panel, column);
        TaggerPanelState().data.GetCurrentLists();
    }
}

// Takes the ID of a column's list or of its frame; any other value, such as 0, stands for no
// column. The former frame loses its highlight when another one, or none, takes over. The recorded
// column changes only when a frame was given.
void SetActiveColumn(IPanelControlData* panel, int32_t column, bool hilite) {
    IndexTaggerDialogData& data = TaggerPanelState().data;
    int32_t frame = column;
    if (column >= kColumnListWidget && column < kColumnListWidget + kTaggerColumnCount)
        frame = kColumnFrameWidget + column - kColumnListWidget;
    const bool isFrame = frame >= kColumnFrameWidget && frame < kColumnFrameWidget + kTaggerColumnCount;
    const int32_t former = data.GetActiveColumnID();
    if (former != 0 && (former != frame || !isFrame) && FrameIsHilited(panel, former)) HiliteFrame(panel, former, false);
    if (!isFrame) return;
    HiliteFrame(panel, frame, hilite);
    data.SetActiveColumnID(hilite ? frame : 0);
}

void ToggleColumnOrder(IPanelControlData* panel, int32_t headerWidget) {
    // Two header widgets in a row belong to each column, so headers 4 and 5 both give column 2.
    const int32_t column = (headerWidget - kColumnHeaderWidget) / 2;
    if (column < 0 || column >= kTaggerColumnCount) return;
    IndexTaggerPanelState& state = TaggerPanelState();
    state.data.GetCurrentLists();
    state.descending[column] = !state.descending[column];
    SetActiveColumn(panel, kColumnFrameWidget + column, true);
    // The choice is kept as a list index, so after the turn the same entry is selected in its new
    // row.
    RebuildColumn(panel, column);
}

void MoveActiveColumn(IPanelControlData* panel, bool forward) {
    IndexTaggerDialogData& data = TaggerPanelState().data;
    const auto& lists = data.GetCurrentLists();
    std::array<bool, kTaggerColumnCount> usable{};
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        InterfacePtr<IControlView> frame = TaggerWidget(panel, WidgetID(kColumnFrameWidget + c));
        // The keyboard skips a hidden column, a level whose left neighbour has no choice (its list
        // is null) and an empty list.
        usable[c] = frame && frame->IsVisible() && lists[c] && !lists[c]->empty();
    }
    // With no active column the recorded ID is 0 and the difference is negative, so
    // NextActiveColumn answers -1 and nothing moves.
    const int32_t next = NextActiveColumn(data.GetActiveColumnID() - kColumnFrameWidget, forward, usable);
    if (next >= 0) SetActiveColumn(panel, kColumnFrameWidget + next, true);
}

// Turns a click in a column into a recorded choice. With no row selected the index stays -1 and
// the text empty, which clears the column's current entry. The manufacturer column ends there,
// while a level also rebuilds the columns to its right, whose lists hang on the entry chosen.
void ColumnSelectionChanged(IPanelControlData* panel, int32_t column) {
    IndexTaggerPanelState& state = TaggerPanelState();
    IndexTaggerDialogData& data = state.data;
    InterfacePtr<ITreeViewController> tree = ColumnTree(panel, column);
    const IndexList* list = data.GetCurrentLists()[column];
    if (!tree) return;
    const std::vector<NodeID> rows = tree->GetSelectedItems();
    // One entry per column can be current, so all rows but the first are deselected.
    for (std::size_t i = 1; i < rows.size(); ++i) tree->Deselect(rows[i], false);
    PMString text;
    int32_t index = -1;
    if (!rows.empty() && list) {
        const auto* node = dynamic_cast<const IntNodeID*>(rows.front().Get());
        const int32_t count = static_cast<int32_t>(list->size());
        // The clicked row is turned into a list index by the column's sort order: in descending
        // order row 0 of 5 is entry 4.
        const int32_t at = node ? IndexListRowEntry(node->Get(), count, state.descending[column]) : -1;
        if (at >= 0) {
            text = (*list)[static_cast<std::size_t>(at)].text;
            for (int32_t i = 0; i < count && index < 0; ++i)
                if ((*list)[static_cast<std::size_t>(i)].text == text) index = i;
        }
    }
    if (column == kMfgColumn) {
        data.SetSelections(OneColumnChoice(kMfgColumn, index));
        SetColumnEntryText(panel, column, text);
        SetActiveColumn(panel, kColumnFrameWidget + column, true);
    } else if (list) {
        data.SetSelections(OneColumnChoice(column, -1));
        if (index >= 0) data.SetSelections(OneColumnChoice(column, index));
        SetColumnEntryText(panel, column, text);
        SetActiveColumn(panel, kColumnFrameWidget + column, true);
        // Level 4 is the last column and has nothing to its right to rebuild.
        if (column < kLevel4Column) RefreshColumns(panel, column + 1);
    }
    UpdateTaggerButtons(panel);
}

void SelectTagRow(IPanelControlData* panel, int32_t row) {
    if (InterfacePtr<ITreeViewController> tree = TaggerTree(panel, kTagListWidget)) {
        tree->DeselectAll(false);
        tree->Select(IntNodeID::Create(row), false);
    }
    TaggerPanelState().data.SetTagRow(row);
}

// Redraws the rows, then lets ShowTag find the recorded row in the selection's present tags,
// select it and fill the fields.
void RefreshTagList(IPanelControlData* panel) {
    if (InterfacePtr<ITreeViewController> tree = TaggerTree(panel, kTagListWidget)) tree->Refresh();
    ShowTag(panel, nullptr);
}

void UpdateTaggerButtons(IPanelControlData* panel) {
    IndexTaggerPanelState& state = TaggerPanelState();
    InterfacePtr<ITabulonSuite> suite = TaggerSuite();
    // Without a suite both answers are false, which disables every button that works on the tags
    // of the selection.
    const bool s = suite && suite->IsSelectionToolOnSingleItem() != 0;
    const bool h = suite && suite->HasTags() != 0;
    const auto& texts = state.data.GetColumnTexts();
    // A manufacturer or a level 1 entry is enough to make a tag; deeper levels alone are not.
    const bool e = !texts[kMfgColumn].IsEmpty() || !texts[kLevel1Column].IsEmpty();
    const TaggerButtonStates b =
        TaggerTagButtonStates(s, h, state.data.GetTagRow() >= 0, e, state.data.GetClipboardFlag() != 0);
    const auto enable = [&](WidgetID id, bool on) { EnableWidget(panel, id, on ? 1 : 0); };
    enable(kNewTagButton, b.newTag);
    enable(kReplaceTagButton, b.replaceTag);
    enable(kTagPropertiesButton, b.properties);
    enable(kDeleteTagButton, b.deleteTag);
    enable(kClearTagsButton, b.clearTags);
    enable(kCopyTagsButton, b.copyTags);
    enable(kPasteTagsButton, b.pasteTags);
    enable(kAppendTagsButton, b.appendTags);
    enable(kDeleteListEntryButton, AnyColumnRowSelected(panel));
    // One filled vocabulary, of either kind, is enough to allow saving.
    enable(kSaveListButton, !state.data.GetMfgList().empty() || !state.data.GetEntryList().empty());
    enable(kBuildIndexButton, true);
    InterfacePtr<IDocument> front(GetFrontDocument());
    // These two commands need an open document, while building stays available without one.
    enable(kTaggerActionButton, front != nullptr);
    enable(kPageProofButton, front != nullptr);
}

// Resizes the column area by `dx` and `dy`, then places the columns in it by their percentages.
// Calling it with 0 and 0 only applies the current widths, as after a change of the preferences.
void LayoutTaggerColumns(IPanelControlData* panel, PMReal dx, PMReal dy) {
    InterfacePtr<IControlView> area = TaggerWidget(panel, kColumnAreaWidget);
    if (!area) return;
    const PMRect was = area->GetFrame();
    area->SetFrame(PMRect(was.Left(), was.Top(), was.Right() + dx, was.Bottom() + dy), false);
    int32_t widths[kTaggerColumnCount] = {20, 20, 20, 20, 20};
    TaggerPanelState().data.GetColumnWidths(widths);
    // `was` is the frame from before the resize, so `dx` is added once here. The edges count from
    // 0, not from the area's own left edge.
    const auto edges = TaggerColumnEdges(widths, 0, was.Width() + dx);
    for (int32_t c = 0; c < kTaggerColumnCount; ++c) {
        InterfacePtr<IControlView> box = TaggerWidget(panel, ColumnWidget(kColumnContainerWidget, c));
        InterfacePtr<IControlView> frame = TaggerWidget(panel, WidgetID(kColumnFrameWidget + c));
        if (!box || !frame) continue;
        // A width of 0 hides the column and its frame; both are shown again below once the width
        // is positive.
        if (widths[c] <= 0) {
            box->Hide();
            frame->Hide();
            continue;
        }
        box->Show();
        frame->Show();
        const PMRect f = box->GetFrame();
        const PMRect placed(edges[c][0], f.Top(), edges[c][1], f.Bottom() + dy);
        box->SetFrame(placed);
        // The highlight frame stands 2 outside the column on each side, so it has to be placed
        // again whenever the column moves.
        frame->SetFrame(PMRect(placed.Left() - 2, placed.Top() - 2, placed.Right() + 2, placed.Bottom() + 2));
    }
}

REGISTER_IMPLEMENTATION(IndexTaggerPanelObserver, 0x13C764);
REGISTER_IMPLEMENTATION(IndexTaggerControlView, 0x13C765);
