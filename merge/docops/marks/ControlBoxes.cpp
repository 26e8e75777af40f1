/*
 * Marks page items as control boxes, finds them again and checks them before output. The attached
 * block holding the role is what makes an item a box; the look, adornment and script label are set
 * along with it. SetControlBox and ClearControlBox write and remove that block, and
 * GetControlBoxKind reads it. CollectBoxes walks the document with VNCVNameBoxCallback, and naming
 * and both collecting functions build on the list it fills. The dialog's item is passed through a
 * global.
 */
#include "docops/marks/ControlBoxes.h"

#include <cstring>
#include <string>

#include "IDocument.h"
#include "IGraphicAttributeUtils.h"
#include "ICommand.h"
#include "ISession.h"
#include "IOwnerPageUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "CmdUtils.h"
#include "alerts/Alerts.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/graphics/BNXGraphicHelper.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/marks/MarkCommands.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagText.h"
#include "memory/Pointers.h"

namespace {

constexpr int32_t kTooManyBoxesError = 334;
constexpr const char* kReplaceBoxKey = "0x1B9B00kVNCVMsgStr117Key";
constexpr const char* kPasteboardBoxKey = "0x1B9B00kVNCVMsgStr118Key";

// Asked by the two collecting functions and the filter. Naming, setting, clearing and
// GetControlBoxKind work without regard to it.
bool BoxesEnabled() { return AppPrefs().namedBoxesOption != 0; }

// Role 0 and values outside 0..5 fall to Magenta.
const char* SwatchOfRole(int32_t role) {
    switch (role) {
        case 1:
            return "Cyan";
        case 2:
        case 3:
        case 4:
        case 5:
            return "Yellow";
        default:
            return "Magenta";
    }
}

// The look of a box, or its reset; `on` also makes the item non-printing.
void ApplyBoxLook(const UIDRef& item, const char* swatchName, PMReal fillTint, PMReal strokeTint, PMReal weight,
                  ClassID strokeType, bool on) {
    {
        BNXGraphicHelper helper(item);
        // The swatch is looked up in the item's own database, because a UID means something only
        // within its database.
        const UID swatch = helper.GetNamedSwatch(PMString(swatchName, PMString::kNoTranslate), item.GetDataBase());
        helper.AddFillRendering(swatch);
        helper.AddFillTint(fillTint);
        helper.AddStrokeRendering(swatch);
        helper.AddStrokeTint(strokeTint);
        helper.AddStrokeWeight(weight);
        helper.AddStrokeType(strokeType);
        helper.ApplyAttributes();
    }
    InterfacePtr<IGraphicAttributeUtils> utils(GetExecutionContextSession(), IID_IGRAPHICATTRIBUTEUTILS);
    if (utils) {
        UIDList items(item.GetDataBase());
        items.Append(item.GetUID());
        // `on` false makes the item printing again, which is how a cleared box returns to the
        // output.
        InterfacePtr<ICommand> cmd(utils->CreateNonPrintingCommand(items, on));
        if (cmd) CmdUtils::ProcessCommand(cmd);
    }
}

void CollectBoxes(IDocument* document, int16_t skipPasteboard, UIDList* list) {
    VNCVNameBoxCallback callback(list);
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    // The callback gathers the result through its list pointer, so the list must outlive the walk.
    // The counts and the stop word are not used afterwards.
    WalkDocument(document, &callback, nullptr, 0, 0, 2, 1, skipPasteboard, &items, &texts, &stop, 0);
}

}  // namespace

int16_t VNCVNameBoxCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    if (candidate && list_ && GetControlBoxKind(*candidate, nullptr) == 1) {
        // A list made without a database takes that of the first box found. CollectNamedBoxes and
        // CollectNamedBoxesInDocument rely on this, as they start from a plain UIDList.
        if (!list_->GetDataBase()) *list_ = UIDList(candidate->GetDataBase());
        // An item the walk offers more than once is listed once, so one box cannot count as two of
        // its role.
        if (!list_->Contains(candidate->GetUID())) list_->Append(*candidate);
    }
    // Listing is all: no link of the item is read.
    return 0;
}

PMString GetPrintParameterLabel(int32_t role) {
    static const char* const labels[] = {"File Name",
                                         "Number of Copies",
                                         "Insert PostScript At Document Start",
                                         "Insert PostScript At Document End",
                                         "Insert PostScript At Page Start",
                                         "Insert PostScript At Page End"};
    // The table is indexed by role, so the range is tested first. The empty string for other roles
    // makes SetControlBox skip the script label.
    if (role < 0 || role > 5) return PMString();
    return PMString(labels[role], PMString::kNoTranslate);
}

int16_t GetControlBoxKind(const UIDRef& item, int32_t* role) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return 0;
    void* block = nullptr;
    int32_t length = 0;
    // A block under 4 bytes still makes the item a box but leaves `role` unwritten, so callers
    // that compare roles preset it to -1. The block handed out is disposed of here.
    if (GetItemAttachedData(item, kItemLevel, kAttachedControlBox, &block, &length, ActiveModeWord) != 1) return 0;
    // Native byte order, as stored documents hold it.
    if (block && length >= 4 && role) std::memcpy(role, block, 4);
    if (block) DisposePtr(block);
    return 1;
}

void SetControlBox(const UIDRef& item, int32_t role) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return;
    if (void* block = NewPtr(4)) {
        std::memcpy(block, &role, 4);
        SetItemAttachedData(item, kItemLevel, kAttachedControlBox, block, 4, kCorvaneOwner);
    }
    ApplyBoxLook(item, SwatchOfRole(role), 20.0, 100.0, 5.0, kDashedStrokeTypeBoss, true);
    ProcessAdornmentCommand(item, kControlBoxAdornment, true);
    const PMString label = GetPrintParameterLabel(role);
    if (!label.IsEmpty()) {
        const std::string bytes = label.GetUTF8String();
        PStr255 pascal{};
        // The length byte holds at most 255. The longest label now has 35 bytes, so the limit
        // matters only if longer ones are added.
        pascal[0] = static_cast<unsigned char>(bytes.size() < 255 ? bytes.size() : 255);
        std::memcpy(pascal + 1, bytes.data(), pascal[0]);
        WriteScriptItemEntry(&item, pascal, nullptr, 0, 0, 0, 0);
    }
}

void ClearControlBox(const UIDRef& item) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return;
    SetItemAttachedData(item, kItemLevel, kAttachedControlBox, nullptr, 0, kCorvaneOwner);
    // A fixed plain look is applied; the look the item had before it became a box is not restored.
    ApplyBoxLook(item, "None", 0.0, 0.0, 0.0, kSolidStrokeTypeBoss, false);
    ProcessAdornmentCommand(item, kControlBoxAdornment, false);
}

void NameControlBoxes(const UIDRef& item, int32_t role) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return;
    // Done before the walk, so that the item does not turn up as an existing box of the role and
    // cause a question about itself. If the user then aborts, the item stays without a role.
    if (GetControlBoxKind(item, nullptr) == 1) ClearControlBox(item);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(item.GetDataBase(),
                                                                      item.GetDataBase()->GetRootUID())));
    UIDList boxes(item.GetDataBase());
    if (document) CollectBoxes(document, 1, &boxes);
    // Only these two roles must be unique; the PostScript roles go straight to SetControlBox.
    if (role == kFileNameBox || role == kCopiesBox) {
        for (int32_t i = 0; i < boxes.Length(); ++i) {
            int32_t existing = -1;
            GetControlBoxKind(boxes.GetRef(i), &existing);
            if (existing != role) continue;
            // Button 1 is Continue: the role moves to the new box.
            if (!AskAbortOrContinueKey(kReplaceBoxKey, false, 2)) return;
            // Boxes are asked about one by one: with two of the role, Abort at the second leaves
            // the first already cleared.
            ClearControlBox(boxes.GetRef(i));
        }
    }
    SetControlBox(item, role);
}

int16_t CollectNamedBoxes(IDocument* document, int16_t* cancel, UIDRef* fileNameBox, UIDRef* copiesBox) {
    if (cancel) *cancel = 0;
    if (!BoxesEnabled() || !document) return 0;
    UIDList boxes;
    CollectBoxes(document, 0, &boxes);
    // A document without boxes gives 0 with the cancel flag still 0, unlike the duplicate case
    // below.
    if (boxes.Length() == 0) return 0;
    // Counting takes a pass of its own, so the outs stay untouched when there are duplicates. Two
    // file-name boxes make fileNames 2, which raises the alert and sets the cancel flag.
    int32_t fileNames = 0, copies = 0;
    for (int32_t i = 0; i < boxes.Length(); ++i) {
        int32_t role = -1;
        GetControlBoxKind(boxes.GetRef(i), &role);
        if (role == kFileNameBox) ++fileNames;
        if (role == kCopiesBox) ++copies;
    }
    if (fileNames > 1 || copies > 1) {
        ShowErrorAlert(nullptr, kTooManyBoxesError);
        if (cancel) *cancel = 1;
        return 0;
    }
    // The outs are filled before the pasteboard question, so they can be set although the answer
    // is 0; callers must go by the return value.
    for (int32_t i = 0; i < boxes.Length(); ++i) {
        int32_t role = -1;
        GetControlBoxKind(boxes.GetRef(i), &role);
        if (role == kFileNameBox && fileNameBox) *fileNameBox = boxes.GetRef(i);
        if (role == kCopiesBox && copiesBox) *copiesBox = boxes.GetRef(i);
    }
    // Only the first box's place is checked: one on the pasteboard means the
    // boxes are not meant for this run, whatever the answer.
    UIDRef first = boxes.GetRef(0);
    // GetItemPageRef may move the reference to the outermost item, so it works on a copy, and the
    // check below looks at that outer item.
    const UID owner = GetItemPageRef(nullptr, &first);
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    // Without an owner page or the utility the question is skipped and the boxes count as usable.
    if (owner.IsValid() && owners && !owners->IsItemOnPage(first)) {
        if (!AskAbortOrContinueKey(kPasteboardBoxKey, false, 2) && cancel) *cancel = 1;
        return 0;
    }
    return 1;
}

int32_t CollectNamedBoxesInDocument(IDocument* document, UIDList* items) {
    if (!items) return -1;
    if (!BoxesEnabled() || !document) return 0;
    UIDList boxes;
    // When no box is found the list still has no database, so the caller gets an empty list tied
    // to the document's database instead.
    CollectBoxes(document, 0, &boxes);
    *items = boxes.GetDataBase() ? boxes : UIDList(::GetDataBase(document));
    return 0;
}

int32_t FilterControlBoxesByKindAndPage(const UIDList* items, int32_t role, int32_t firstPage, int32_t lastPage,
                                        UIDList* out) {
    // `out` must not be the same list as `items`: it is emptied before `items` is read.
    if (!items || !out) return -1;
    *out = UIDList(items->GetDataBase());
    if (!BoxesEnabled()) return 0;
    for (int32_t i = 0; i < items->Length(); ++i) {
        UIDRef box = items->GetRef(i);
        int32_t boxRole = -1;
        if (GetControlBoxKind(box, &boxRole) != 1 || boxRole != role) continue;
        // Stays -1 when no page is found, which keeps the box out of any range that starts at 0 or
        // later.
        int32_t pageIndex = -1;
        GetItemPageInfo(&box, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        // The UID comes from `items`, not from `box`, since the page lookup may have moved `box`
        // to an outer item.
        if (pageIndex >= firstPage && pageIndex <= lastPage) out->Append(items->At(i));
    }
    return 0;
}

UIDRef EditControlBoxItem;
int16_t (*OpenControlBoxDialogHook)() = nullptr;

int16_t OpenEditControlBoxDialog(const UIDRef& item) {
    // The hook takes no arguments, so the item has to be stored before it is called.
    EditControlBoxItem = item;
    return OpenControlBoxDialogHook ? OpenControlBoxDialogHook() : 0;
}

int16_t ControlBoxTextIsStatic(const UIDRef& item) {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return 0;
    // With null outs this only asks whether the item carries a variable link.
    if (GetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, nullptr, ActiveModeWord) == 1) return 0;
    UIDRef story;
    GetStoryOfFrame(&story, item, 0, nullptr);
    // Without a story there is no text that a record could fill, so the answer is 1; an invalid
    // item got 0 above.
    if (!story.GetDataBase() || story.GetUID() == kInvalidUID) return 1;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return 1;
    FoundDataTag tag;
    // The search covers the story from its first index to its full length, so one tag anywhere
    // makes the answer 0.
    return FindDataTagAt(model, 0, model->TotalLength(), &tag) ? 0 : 1;
}
