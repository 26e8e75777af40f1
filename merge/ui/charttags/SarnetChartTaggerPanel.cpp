/*
 * Follows the active selection, mirrors its chart tag in the panel's widgets and writes tag
 * changes back through the frame suite. ReadSelection is the hub: attaching, selection messages, a
 * refresh press and the end of an assign or remove lead to it, and it refills the cached kind,
 * items and tag before UpdateStates derives the widget states from them. Assign and Remove act on
 * those cached items, so the cache has to match the selection when a button is pressed. The
 * display check box bypasses this path and sets the document directly.
 */
#include "ui/charttags/SarnetChartTaggerPanel.h"

#include <cstring>
#include <string>

#include "IActiveContext.h"
#include "ICommandSequence.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISelectionMessage.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "CmdUtils.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "docops/marks/MarkCommands.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/frames/KeyedCommandSequence.h"
#include "engine/walk/sarnet/SarnetChartFrames.h"
#include "core/adornments/FrameIconAdornments.h"
#include "ui/charttags/ChartTagIDs.h"
#include "ui/charttags/FieldHint.h"

int16_t SarnetChartTagsChanged = 0;

namespace {

InterfacePtr<IActiveContext> ChartTaggerContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), IID_IACTIVECONTEXT);
}

// Empty when there is no context, no selection or no such suite, so callers test the result before
// using it.
InterfacePtr<IVNCVSuiteFrame> ChartTaggerFrameSuite() {
    InterfacePtr<IActiveContext> context = ChartTaggerContext();
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    if (!selection) return {};
    return InterfacePtr<IVNCVSuiteFrame>(
        static_cast<IVNCVSuiteFrame*>(selection->QueryIntegratorSuite(IID_IVNCVSUITEFRAME)));
}

bool ChartTaggerHasDocument() {
    InterfacePtr<IActiveContext> context = ChartTaggerContext();
    InterfacePtr<IDocument> document(context ? context->QueryContextDocument() : nullptr);
    return document != nullptr;
}

// Both adornments go on or come off together with the tag.
void ChartTagAdornments(const UIDList& items, bool add) {
    for (int32_t i = 0; i < items.Length(); ++i) {
        ProcessAdornmentCommand(items.GetRef(i), kSarnetChartTagIconAdornment, add);
        ProcessAdornmentCommand(items.GetRef(i), kSarnetChartTagTextAdornment, add);
    }
}

// Takes the adornments off along with the tags, so no icon or text is left on an untagged item.
// Both Assign and Remove go through here.
void ClearChartTag(IVNCVSuiteFrame* suite, const UIDList& items) {
    ChartTagAdornments(items, false);
    suite->RemoveSarnetTags(items, 0, 0);
}

// The check box shows the document's setting without telling the panel:
// only the user's click sets the document.
void ShowChartTagsSetting(const IPanelControlData* panel) {
    InterfacePtr<ITriStateControlData> box(panel ? panel->FindWidget(kSarnetChartTaggerShowCheckBox) : nullptr,
                                           IID_ITRISTATECONTROLDATA);
    if (!box) return;
    const bool on = AreSarnetChartTagsDisplayed() != 0;
    box->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
}

}  // namespace

IPanelControlData* VNCVSarnetChartTaggerPanelObserver::Panel() const {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel.get();  // the panel's own, alive while its observer is
}

// One routine serves both directions, so a widget and protocol pair added in AutoAttach needs the
// same pair in AutoDetach.
void VNCVSarnetChartTaggerPanelObserver::AttachToWidget(WidgetID id, PMIID protocol, bool attach) {
    IPanelControlData* panel = Panel();
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(id) : nullptr, IID_ISUBJECT);
    if (attach)
        AttachTo(subject, ProtocolID{protocol.Get()});
    else
        DetachFrom(subject, ProtocolID{protocol.Get()});
}

void VNCVSarnetChartTaggerPanelObserver::AutoAttach() {
    ActiveSelectionObserver::AutoAttach();
    IPanelControlData* panel = Panel();
    // The kind starts at the first entry, because ReadSelection moves this drop-down only when it
    // finds a tag.
    SelectDropDownItem(panel, kSarnetChartTaggerKindPopup, 0);
    ShowChartTagsSetting(panel);
    AttachToWidget(kSarnetChartTaggerRemoveButton, IID_IBOOLEANCONTROLDATA, true);
    AttachToWidget(kSarnetChartTaggerAssignButton, IID_IBOOLEANCONTROLDATA, true);
    AttachToWidget(kSarnetChartTaggerShowCheckBox, IID_ITRISTATECONTROLDATA, true);
    AttachToWidget(kSarnetChartTaggerRefreshButton, IID_IBOOLEANCONTROLDATA, true);
    // Fills the panel from the selection that already stands when the panel is attached; later
    // reads are set off by messages.
    ReadSelection();
}

void VNCVSarnetChartTaggerPanelObserver::AutoDetach() {
    AttachToWidget(kSarnetChartTaggerRemoveButton, IID_IBOOLEANCONTROLDATA, false);
    AttachToWidget(kSarnetChartTaggerAssignButton, IID_IBOOLEANCONTROLDATA, false);
    AttachToWidget(kSarnetChartTaggerShowCheckBox, IID_ITRISTATECONTROLDATA, false);
    AttachToWidget(kSarnetChartTaggerRefreshButton, IID_IBOOLEANCONTROLDATA, false);
    // The base class detaches last, mirroring AutoAttach, where it attaches first.
    ActiveSelectionObserver::AutoDetach();
}

void VNCVSarnetChartTaggerPanelObserver::HandleSelectionChanged() { ReadSelection(); }

void VNCVSarnetChartTaggerPanelObserver::HandleSelectionAttributeChanged(ISelectionMessage* message) {
    // Other suites' changes are ignored, and the first match returns, so one message causes at
    // most one read.
    for (PMIID suite : message->GetChangedSuites())
        if (suite == IID_IVNCVSUITEFRAME) return ReadSelection();
}

void VNCVSarnetChartTaggerPanelObserver::ReadSelection() {
    previousKind_ = kind_;
    const int16_t suiteKind = GetSelectionSuiteKind(ChartTaggerContext().get());
    // Suite kinds other than 2, 3 and 5 fold into kNothing; a 4, for example, becomes 1.
    kind_ = suiteKind == 2 || suiteKind == 3 || suiteKind == 5 ? suiteKind : kNothing;
    tag_ = sarnetTagRec{};
    // A found of 0 means tagged in the code below, so -1 has to stand until GetSarnetTag fills the
    // record; otherwise a selection without a tag could pass for a tagged one.
    tag_.found = -1;
    items_ = UIDList();
    if (kind_ == kItems) {
        InterfacePtr<IVNCVSuiteFrame> suite = ChartTaggerFrameSuite();
        if (suite) {
            suite->GetSelectedItems(items_, 0);
            if (items_.Length() > 0) suite->GetSarnetTag(items_, 0, &tag_, 0);
        }
        // From here on kItems implies at least one item. UpdateStates relies on this when it takes
        // the first item without checking the length.
        if (items_.Length() == 0) kind_ = kNothing;
    }
    IPanelControlData* panel = Panel();
    ShowChartTagsSetting(panel);
    // An untagged selection leaves the kind and name widgets as they were, so one name can be
    // assigned to several selections in turn.
    if (tag_.found == 0) {
        SelectDropDownItem(panel, kSarnetChartTaggerKindPopup, tag_.kind);
        PMString name;
        name.SetPlatformString(SarnetTagName(tag_));
        SetWidgetTextTranslatable(panel, kSarnetChartTaggerNameText, name, false);
    }
    UpdateStates();
}

void VNCVSarnetChartTaggerPanelObserver::UpdateStates() {
    IPanelControlData* panel = Panel();
    const bool items = kind_ == kItems;
    // The same test picks the button title, the icon and whether Remove is enabled, so the three
    // cannot disagree.
    const bool tagged = items && tag_.found == 0;
    EnableWidget(panel, kSarnetChartTaggerKindPopup, items);
    EnableWidget(panel, kSarnetChartTaggerNameText, items);
    EnableWidget(panel, kSarnetChartTaggerAssignButton, items);
    EnableWidget(panel, kSarnetChartTaggerRemoveButton, tagged);
    EnableWidget(panel, kSarnetChartTaggerShowCheckBox, ChartTaggerHasDocument());
    ShowWidget(panel, kSarnetChartTaggerInfoText, items);
    SetWidgetText(panel, kSarnetChartTaggerAssignButton,
                  PMString(tagged ? "0x1B9E00kVNCVSarnetChartTaggerReplaceButtonTitleText"
                                  : "0x1B9E00kVNCVSarnetChartTaggerAssignButtonTitleText"));
    SetWidgetRsrcID(panel, kSarnetChartTaggerIcon, tagged ? kSarnetChartTagIcon : kSarnetNoChartTagIcon);
    if (!items) return;
    UIDRef first = items_.GetRef(0);
    int32_t pageIndex = -1;
    GetItemPageInfo(&first, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    int32_t count = 0;
    // Without a tag there is no name to count, and without a page nowhere to look. An index of -1
    // therefore reads "Page: 0, Count: 0".
    if (tag_.found == 0 && pageIndex >= 0) {
        InterfacePtr<IActiveContext> context = ChartTaggerContext();
        InterfacePtr<IDocument> front(context ? context->QueryContextDocument() : nullptr);
        PMString name;
        name.SetPlatformString(SarnetTagName(tag_));
        // The page index is 0-based and the range is given in 1-based page numbers, so index 2
        // asks for pages 3 to 3, a single page.
        count = SortSarnetChartFrames(front.get(), name, pageIndex + 1, pageIndex + 1, 0);
    }
    const std::string info = "Page: " + std::to_string(pageIndex + 1) + ", Count: " + std::to_string(count);
    SetWidgetTextTranslatable(panel, kSarnetChartTaggerInfoText, PMString(info.c_str(), PMString::kNoTranslate), false);
}

void VNCVSarnetChartTaggerPanelObserver::Assign() {
    IPanelControlData* panel = Panel();
    sarnetTagRec fresh{};
    fresh.version = 1;
    fresh.found = 0;
    fresh.kind = GetDropDownSelection(panel, kSarnetChartTaggerKindPopup);
    const PMString name = GetWidgetText(panel, kSarnetChartTaggerNameText);
    if (name.IsEmpty()) {
        // Returns before any command has run, so a missing name leaves the document and the
        // existing tag alone. The field is empty again after the hint.
        FlashFieldHint(panel, kSarnetChartTaggerNameText, "0x1B9E00kVNCVSarnetChartTaggerSelectANameTextKey", PMString());
        return;
    }
    const std::string bytes = name.GetPlatformString();
    // The name is stored as a length byte followed by the text. The length is capped at 255
    // because it has to fit that byte, so a name of 300 bytes keeps its first 255.
    fresh.name[0] = static_cast<uint8_t>(bytes.size() < 255 ? bytes.size() : 255);
    std::memcpy(fresh.name + 1, bytes.data(), fresh.name[0]);
    InterfacePtr<IVNCVSuiteFrame> suite = ChartTaggerFrameSuite();
    if (kind_ == kItems && suite && items_.Length() > 0) {
        // Groups the commands below into one undo step. The tag work goes ahead even if no
        // sequence is returned; then there is merely nothing to end.
        ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVAssignSarnetTagSequenceStringKey");
        // Clearing first lets a new tag and a replacement take the same path, and the adornments
        // come off before they are put on again.
        ClearChartTag(suite.get(), items_);
        suite->ApplySarnetTag(items_, 0, &fresh, 0);
        ChartTagAdornments(items_, true);
        if (sequence) CmdUtils::EndCommandSequence(sequence);
    }
    // Runs even when nothing was assigned, so the title, icon and count show what the items carry
    // now.
    ReadSelection();
}

void VNCVSarnetChartTaggerPanelObserver::Remove() {
    InterfacePtr<IVNCVSuiteFrame> suite = ChartTaggerFrameSuite();
    if (kind_ == kItems && suite && items_.Length() > 0) {
        ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVRemoveSarnetTagSequenceStringKey");
        ClearChartTag(suite.get(), items_);
        if (sequence) CmdUtils::EndCommandSequence(sequence);
    }
    ReadSelection();
}

void VNCVSarnetChartTaggerPanelObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                IPMUnknown* data) {
    // Selection messages belong to the base class, which turns them into the HandleSelection calls
    // above; the rest of this method deals with widgets.
    if (protocol == kSelectionProtocol) return ActiveSelectionObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    // The check box needs both states, so it is handled before the test below drops everything
    // except the true state.
    if (id == kSarnetChartTaggerShowCheckBox && (change == kTrueStateMessage || change == kFalseStateMessage)) {
        SetSarnetChartTagsDisplayed(change == kTrueStateMessage);
        return;
    }
    if (change != kTrueStateMessage) return;
    if (id == kSarnetChartTaggerAssignButton) {
        Assign();
    } else if (id == kSarnetChartTaggerRemoveButton) {
        Remove();
    } else if (id == kSarnetChartTaggerRefreshButton && SarnetChartTagsChanged) {
        // Cleared before the read, so further refresh presses do nothing until the flag is raised
        // again.
        SarnetChartTagsChanged = 0;
        ReadSelection();
    }
}

REGISTER_IMPLEMENTATION(VNCVSarnetChartTaggerPanelObserver, 0x1B9E32);
