/*
 * Carries a variable link from the panel's lists to the place where it is dropped. The drag source
 * moves the dragged row into the matching drop-down, builds the link with BuildPanelLink and
 * stores it on the data exchange item. On the drop phase the two target helpers read it back with
 * VlddDraggedLink and apply it inside VlddDropInSequence, which keeps or discards the work by the
 * callback's boolean. Page item drops end in VlddLinkStory or VlddLinkItem, and cell drops in
 * VlddLinkStory.
 */
#include "ui/links/panel/VariableLinkDragDrop.h"

#include <cstring>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IDocument.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IToolManager.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/ActiveModeWord.h"
#include "core/actions/SelectedItems.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/convert/LinkConversions.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/frames/KeyedCommandSequence.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "items/PageItemLists.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "ui/links/panel/VarLinkPanelIDs.h"
#include "ui/links/panel/VarLinkPanelRecord.h"

namespace {

constexpr int16_t kVlddReplaceQuestion = 8;

// Null when the panel manager or the panel's view cannot be had, so the caller must test the
// result.
InterfacePtr<IPanelControlData> VlddPanel() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IPanelMgr> panels(app, IID_IPANELMGR);
    InterfacePtr<IControlView> view(panels ? panels->QueryPanelView(kVarLinkPanel) : nullptr);
    return InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
}

InterfacePtr<IActiveContext> VlddContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), IID_IACTIVECONTEXT);
}

// Asked both for the cursor and at the drop, so that the cursor shown over a text frame agrees
// with what the drop will do. Without a tool manager the answer is no, and the frame is treated as
// a page item.
bool VlddTextToolActive() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IToolManager> tools(app, IID_ITOOLMANAGER);
    return tools && tools->IsTextTool(tools->GetActiveTool());
}

// Leaves `link` untouched on false. An item that was cleared but never given a link counts as no
// link.
bool VlddDraggedLink(IDragDropController* controller, dbLinkRec* link) {
    if (!controller) return false;
    InterfacePtr<IPMUnknown> item(controller->QueryDragItem(VariableLinkFlavor));
    InterfacePtr<IVNCVVariableLinkDEData> data(item, IID_IVNCVVARIABLELINKDEDATA);
    if (!data || data->IsLinkEmpty()) return false;
    data->GetLink(link);
    return true;
}

// A key other than "1" always shows in a dropped placeholder.
PMString VlddPlaceholder(const dbLinkRec& link) { return PanelPlaceholderText(link, !IsDefaultLinkKey(link)); }

// Links text of `story`: the selection when it lies in that story and
// `inside` accepts its start, else the placeholder at `position`. True when
// a link was put on.
template <typename Inside>
bool VlddLinkStory(const UIDRef& story, const dbLinkRec& link, int32_t position, Inside inside) {
    InterfacePtr<IActiveContext> context = VlddContext();
    int32_t start = -1, length = -1;
    UIDRef selected;
    GetTextTargetViaTextSuite(context.get(), &start, &length, &selected, 0);
    // Only the start of the selection is judged, so a selection that begins inside the accepted
    // range and runs past its end is still taken.
    if (!selected.IsNil() && selected == story && start >= 0 && inside(start)) {
        // Decided before the trim, to tell a bare insertion point from a selection that trims to
        // nothing. Length 0 gets a placeholder; a selection of 5 characters that trims to 0 fails
        // the drop instead of gaining a placeholder nobody asked for.
        const bool withPlaceholder = length <= 0;
        const PMString placeholder = VlddPlaceholder(link);
        TrimTextSelectionViaTextSuite(context.get(), &start, &length, 0);
        if (length <= 0 && !withPlaceholder) return false;
        int32_t outStart = -1, outLength = -1;
        // The null placeholder makes the selected text itself carry the link. The call returns the
        // range it linked, which the proof below needs because a placeholder changes the length.
        if (ApplyVarLinkViaTextSuite(context.get(), start, length, withPlaceholder ? &placeholder : nullptr, &link,
                                     &outStart, &outLength, 0) != 0)
            return false;
        // With this preference on, the new link is proofed at once, over the linked range only. A
        // failed proof returns false, so the link just applied is discarded with the sequence.
        if (AppPrefs().linkPanelShowAll && outLength > 0) {
            PlaceholderKeyFlag = 1;
            if (ProofViaTextSuite(context.get(), outStart, outLength, 0) != 0) return false;
        }
        return true;
    }
    // Reached when the selection is missing, lies in another story or starts outside the accepted
    // range.
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return false;
    const PMString placeholder = VlddPlaceholder(link);
    // A zero return is not enough: the linked range must also be longer than 0, or the drop would
    // count as applied with no text carrying the link.
    int32_t outStart = -1, outLength = -1;
    return AssignVarLinkToText(model.get(), position, 0, &placeholder, 0, &link, &outStart, &outLength, 0) == 0 &&
           outLength > 0;
}

// The link stored on the item itself; a failed store is told and fails the
// drop, as does a failed proof.
bool VlddLinkItem(const UIDRef& item, const dbLinkRec& link) {
    void* block = nullptr;
    if (EncodeVarLinkRec(&link, &block, 0) != 0 || !block) return false;
    // The size comes from the encoded block itself, not from the size of dbLinkRec. The mode word
    // is passed along with the link, and only a return of 1 counts as stored.
    const int32_t stored = SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                               ActiveModeWord);
    if (stored != 1) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        return false;
    }
    // The store has already happened here, so a failed proof relies on the caller's sequence to
    // take it back.
    if (AppPrefs().linkPanelShowAll && ProofDocument(item) != 0) return false;
    return true;
}

// One drop in its own command sequence: applied, it stays one undo step;
// else the global error code discards it and the drop fails.
template <typename Apply>
int32_t VlddDropInSequence(Apply apply) {
    ICommandSequence* sequence = BeginKeyedCommandSequence("0x1B9B00kVNCVAssignVariableLinkStringKey");
    const bool applied = apply();
    // The error code must be set before the sequence ends, because that is when the host decides
    // between keeping and rolling back. It is cleared afterwards, since a code left standing would
    // make later commands fail.
    if (!applied) SetGlobalErrorCode(kFailure);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    if (!applied) ClearGlobalErrorCode();
    return applied ? kSuccess : kFailure;
}

// Gives a nil reference when the text utilities cannot be had; the caller then finds no text model
// and fails the drop.
UIDRef VlddStoryOfFrame(const UIDRef& frame) {
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    return text ? text->GetStoryOfFrame(frame) : UIDRef();
}

// The record and its empty mark change together, in ClearLink and SetLink. GetLink copies the
// record even while it is empty, so a reader must ask IsLinkEmpty first.
class VNCVVariableLinkDEData : public CPMUnknown<IVNCVVariableLinkDEData> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t ClearLink() override {
        link_ = dbLinkRec{};
        empty_ = 1;
        return 1;
    }
    int32_t GetLinkSize() const override { return 1000; }
    int16_t IsLinkEmpty() const override { return empty_; }
    int16_t SetLink(const dbLinkRec* link) override {
        // A null link is refused with 1 and leaves the earlier link and the mark as they were.
        if (!link) return 1;
        link_ = *link;
        empty_ = 0;
        return 0;
    }
    void GetLink(dbLinkRec* link) const override {
        if (link) *link = link_;
    }

private:
    dbLinkRec link_{};
    int16_t empty_ = 1;
};

// Holds no link itself: both methods go through the data interface on the same object. An object
// without that interface counts as empty.
class VNCVVariableLinkDEHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return VariableLinkFlavor; }
    void Clear() override {
        if (InterfacePtr<IVNCVVariableLinkDEData> data{this, IID_IVNCVVARIABLELINKDEDATA}) data->ClearLink();
    }
    bool IsEmpty() const override {
        InterfacePtr<IVNCVVariableLinkDEData> data(this, IID_IVNCVVARIABLELINKDEDATA);
        return !data || data->IsLinkEmpty() != 0;
    }
};

class VNCVVariableLinkPanelDragSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    ~VNCVVariableLinkPanelDragSource() override = default;

    // A drag can start only while a document is in front, since there would be nothing to drop
    // onto otherwise.
    bool WillDrag(const PMPoint&) const override {
        InterfacePtr<IDocument> front(GetFrontDocument());
        return front != nullptr;
    }
    PMRect DoMakeDragOutlineRegion() const override { return CDragDropSource::DoMakeDragOutlineRegion(); }
    bool DoAddDragContent(IDragDropController* controller) override {
        InterfacePtr<IListBoxController> rows(this, IID_ILISTBOXCONTROLLER);
        InterfacePtr<IPanelControlData> panel = VlddPanel();
        // A missing list controller and a list without a selection both give -1, and the next line
        // refuses both.
        const int32_t row = rows ? rows->GetSelected() : -1;
        if (!controller || !panel || row < 0) return false;
        InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
        // One class serves both lists, told apart by widget ID. BuildPanelLink reads the
        // drop-downs and not the lists, so the row is selected there first. Record row 2 is item
        // 2, while rule row 2 is item 3, because the rule drop-down has its none entry at 0.
        const bool records = self && self->GetWidgetID() == kVlpRecordList;
        if (records)
            SelectDropDownItem(panel.get(), kVlpRecordPopup, row);
        else
            SelectDropDownItem(panel.get(), kVlpRulePopup, row + 1);
        InterfacePtr<IPMUnknown> item(controller->AddDragItem(VariableLinkFlavor));
        InterfacePtr<IVNCVVariableLinkDEData> data(item, IID_IVNCVVARIABLELINKDEDATA);
        if (!data) return false;
        // Cleared before the question and the build, so that a refusal at either leaves an item
        // that VlddDraggedLink rejects.
        data->ClearLink();
        if (AppPrefs().confirmLinkAssign) {
            PStr255 question;
            GetMessagePStr(question, kVlddReplaceQuestion);
            if (!AskAbortOrContinue(question, true, 2)) return false;
        }
        dbLinkRec link{};
        // Link mode is always asked for here, so a drag needs a valid key and an empty or too long
        // one stops it.
        if (!BuildPanelLink(panel.get(), ActiveModeWord == 1, true, &link)) return false;
        data->SetLink(&link);
        controller->AddFlavor(VariableLinkFlavor, DragDropAction::kCopy);
        return true;
    }
};

// Handles drops on page items. The frame type and the active tool together choose between linking
// text in the story and linking the item itself.
class VNCVPageItemDDTargetVariableLinkFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDropResponse CouldAcceptTypes(IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(VariableLinkFlavor) ? DragDropResponse::Accept()
                                                                          : DragDropResponse::WontAccept();
    }
    CursorID ChooseCursor(IDragDropController* controller) const override {
        const UIDRef item = controller ? controller->GetTargetInfo().item : UIDRef();
        if (!IsTextFrameItem(item)) return kVariableLinkItemCursor;
        return VlddTextToolActive() ? kVariableLinkTextCursor : kVariableLinkFrameCursor;
    }
    int32_t ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) override {
        // Phases other than the drop report success without opening a command sequence, so merely
        // dragging across an item leaves no undo step.
        if (phase != DragDropPhase::kDrop) return kSuccess;
        return VlddDropInSequence([&] {
            dbLinkRec link{};
            if (!VlddDraggedLink(controller, &link)) return false;
            UIDList items(controller->GetTargetInfo().item);
            if (controller->GetTargetInfo().item.IsNil()) return false;
            // The list can change or become empty here, so its length is tested again before the
            // first entry is used. Only that entry receives the link.
            NormalizeItemList(&items, 0);
            if (items.Length() == 0) return false;
            const UIDRef first = items.GetRef(0);
            if (IsTextFrameItem(first) && VlddTextToolActive()) {
                const UIDRef story = VlddStoryOfFrame(first);
                InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
                if (!model) return false;
                // The fallback position lies before the story's last character: a total length of
                // 11 gives 10. The predicate accepts every start, since a selection anywhere in
                // this story will do.
                return VlddLinkStory(story, link, model->TotalLength() - 1, [](int32_t) { return true; });
            }
            return VlddLinkItem(first, link);
        });
    }
};

// Handles drops into table cells. The tool plays no part here: the cursor is the text one
// throughout, and the link always goes into the cell's text.
class VNCVTablesDDTargetVariableLinkFlavorHelper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;

    DragDropResponse CouldAcceptTypes(IDragDropController* controller) const override {
        return controller && controller->OffersFlavor(VariableLinkFlavor) ? DragDropResponse::Accept()
                                                                          : DragDropResponse::WontAccept();
    }
    CursorID ChooseCursor(IDragDropController*) const override { return kVariableLinkTextCursor; }
    int32_t ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) override {
        if (phase != DragDropPhase::kDrop) return kSuccess;
        return VlddDropInSequence([&] {
            dbLinkRec link{};
            if (!VlddDraggedLink(controller, &link)) return false;
            const DragDropTargetInfo& target = controller->GetTargetInfo();
            if (!target.overCell || target.cell.story.IsNil()) return false;
            // The cell is a half-open range. With start 40 and length 6, `cellEnd` is 46, a
            // selection may start at 40 to 45, and a placeholder goes in at 45.
            const int32_t cellStart = target.cell.start, cellEnd = target.cell.start + target.cell.length;
            return VlddLinkStory(target.cell.story, link, cellEnd - 1,
                                 [&](int32_t start) { return start >= cellStart && start < cellEnd; });
        });
    }
};

}  // namespace

// The classes above are local to this source, so other code reaches them only through these IDs.
REGISTER_IMPLEMENTATION(VNCVVariableLinkPanelDragSource, 0x1B9E4B);
REGISTER_IMPLEMENTATION(VNCVVariableLinkDEHandler, 0x1B9E4C);
REGISTER_IMPLEMENTATION(VNCVVariableLinkDEData, 0x1B9E4D);
REGISTER_IMPLEMENTATION(VNCVPageItemDDTargetVariableLinkFlavorHelper, 0x1B9E4E);
REGISTER_IMPLEMENTATION(VNCVTablesDDTargetVariableLinkFlavorHelper, 0x1B9E55);
