/*
 * Converts text tags to links and back across a document, switches how links are displayed, traces
 * them, and puts a single link on a text range. The document-wide operations build a callback and
 * hand it to a document walk, which calls it story by story or frame by frame. The conversions and
 * the toggle open a NamedLinkSequence before they change anything and return what its End() gives,
 * so a failed walk does not show in their result. AssignVarLinkToText uses neither walk nor
 * sequence and works on the range its caller supplies.
 */
#include "engine/convert/LinkConversions.h"

#include <vector>

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "ISession.h"
#include "IStoryList.h"
#include "PersistUtils.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/import/RangeImport.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/convert/VNCVConvertFrameTagsToLinksCallback.h"
#include "engine/convert/VNCVConvertLinksToTagsCallback.h"
#include "engine/convert/VNCVConvertStoryCallback.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/VNCVCreateFrameListCallback.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

constexpr const char* kConvertFailed = "0x1B9B00kVNCVErrorConvertSequenceFailed";
constexpr const char* kDisplayFailed = "0x1B9B00kVNCVErrorDisplaySequenceFailed";

// One command sequence named by `nameKey`: its failure to begin is told
// with `failureKey`; End() gives the host's result, 0 when none began.
class NamedLinkSequence {
public:
    NamedLinkSequence(const char* nameKey, const char* failureKey) : sequence_(CmdUtils::BeginCommandSequence()) {
        if (!sequence_) {
            ShowErrorAlertCStr(failureKey);
            return;
        }
        sequence_->SetName(PMString(nameKey));
    }
    ~NamedLinkSequence() { End(); }
    bool Begun() const { return sequence_ != nullptr; }
    // Safe to reach twice: the member is cleared before the host is called, so the destructor that
    // runs after `return sequence.End()` finds nothing left to end. The destructor covers any exit
    // that did not call this.
    int32_t End() {
        if (!sequence_) return 0;
        ICommandSequence* sequence = sequence_;
        sequence_ = nullptr;
        return CmdUtils::EndCommandSequence(sequence);
    }

private:
    ICommandSequence* sequence_;
};

// The text of every story of the document, end marks included: the
// progress total of a conversion.
int32_t StoryTextTotal(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!stories) return 0;
    // Summed in 64 bits and capped at the end: two stories of 1,500,000,000 characters make
    // 3,000,000,000, which is returned as 2,147,483,647 instead of wrapping to a negative total.
    int64_t total = 0;
    for (int32_t i = 0; i < stories->GetStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(
            InstantiateAs<ITextModel>(UIDRef(::GetDataBase(document), stories->GetNthStoryUID(i))));
        // A story whose text model cannot be obtained adds nothing to the total.
        if (model) total += model->TotalLength();
    }
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

void WalkTagFrames(IDocument* document, VNCVFrameCallback* callback) {
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    // The null is the place of the story callback, since only frames matter here. The counts and
    // the stop flag are outputs that no caller in this code needs, so they are dropped.
    WalkDocument(document, callback, nullptr, 0, 0, 2, 1, 1, &items, &texts, &stop, 0);
}

// The raw pointer returned is kept alive by `holder`, so it may be used only while the caller's
// holder still exists.
IDocument* FrontDocument(InterfacePtr<IDocument>* holder) {
    *holder = InterfacePtr<IDocument>(GetFrontDocument());
    return holder->get();
}

}  // namespace

int32_t ConvertTextTagsToVarLinks(IDocument* document) {
    if (!document) return 1;
    NamedLinkSequence sequence("0x1B9B00kVNCVConvertTextTagsToVarLinksMenuKey", kConvertFailed);
    if (!sequence.Begun()) return 0;
    {
        // The inner block ends this callback's life before the frame passes begin. If the callback
        // is not ready the alert is shown, but the frame passes below still run.
        VNCVConvertStoryCallback stories(1, StoryTextTotal(document),
                                         PMString("0x1B9B00kVNCVConvertingTaggedTextMessageStringKey"));
        if (stories.GetStatus() != 0)
            ShowErrorAlertCStr(kConvertFailed);
        else
            WalkDocumentStories(document, &stories);
    }
    // Filled through its address by the first frame walk and read through it by the second, so it
    // must outlive both callbacks.
    std::vector<UID> standardFrames;
    {
        VNCVCreateFrameListCallback collect(0, &standardFrames, PMString());
        WalkTagFrames(document, &collect);
    }
    // The converting callback is given the finished list, which is why collecting is a separate,
    // earlier walk. With nothing collected the second walk is skipped.
    if (!standardFrames.empty()) {
        VNCVConvertFrameTagsToLinksCallback frames(0, &standardFrames, PMString());
        WalkTagFrames(document, &frames);
    }
    return sequence.End();
}

int32_t ConvertVarLinksToTextTags(IDocument* document) {
    if (!document) return 1;
    NamedLinkSequence sequence("0x1B9B00kVNCVConvertVarLinksToTextTagsMenuKey", kConvertFailed);
    if (!sequence.Begun()) return 0;
    // This direction walks the stories alone; there is no frame pass to match the one in
    // ConvertTextTagsToVarLinks.
    VNCVConvertLinksToTagsCallback links(1, StoryTextTotal(document),
                                         PMString("0x1B9B00kVNCVConvertingVariableLinksMessageStringKey"));
    if (links.GetStatus() != 0)
        ShowErrorAlertCStr(kConvertFailed);
    else
        WalkDocumentStories(document, &links);
    return sequence.End();
}

void ConvertFrontDocumentTextTags() {
    InterfacePtr<IDocument> front;
    if (FrontDocument(&front)) ConvertTextTagsToVarLinks(front.get());
}

void ConvertFrontDocumentLinksToTags() {
    InterfacePtr<IDocument> front;
    if (FrontDocument(&front)) ConvertVarLinksToTextTags(front.get());
}

int32_t ToggleTagDisplay() {
    InterfacePtr<IDocument> front;
    IDocument* document = FrontDocument(&front);
    if (!document) return 0;
    NamedLinkSequence sequence("0x1B9B00kVNCVDisplaySequenceStringKey", kDisplayFailed);
    if (!sequence.Begun()) return 0;
    // The comparison yields the opposite setting: 1 when tags are hidden now, 0 when they are
    // shown. It is stored before the walk, and if storing fails the walk is skipped, so the links
    // are not switched without the setting.
    if (SetDataTagsDisplayed(AreDataTagsDisplayed() == 0) != 0) {
        ShowErrorAlertCStr(kDisplayFailed);
        return sequence.End();
    }
    VNCVToggleStoryCallback toggle;
    // The `||` keeps the walk from starting with a callback that is not ready. Either failure
    // gives the same alert.
    if (toggle.GetStatus() != 0 || WalkDocumentStories(document, &toggle) != 0) ShowErrorAlertCStr(kDisplayFailed);
    return sequence.End();
}

int32_t TraceLinksOfDocument() {
    InterfacePtr<IDocument> front;
    IDocument* document = FrontDocument(&front);
    if (!document) return 1;
    VNCVTraceStoryCallback trace;
    if (trace.GetStatus() != 0) return trace.GetStatus();
    // Opens no command sequence, and hands the walk's own result to the caller, unlike the
    // conversions.
    return WalkDocumentStories(document, &trace);
}

int16_t AssignVarLinkToText(ITextModel* story, int32_t start, int32_t length, const PMString* replacement,
                            int16_t dropLast, const dbLinkRec* link, int32_t* outStart, int32_t* outLength,
                            int16_t status) {
    if (status != 0) return status;
    if (!story || !link) return 0;
    if (replacement && !replacement->IsEmpty()) {
        ReplaceTextRangeWithAttrs(story, start, length, *replacement, 0);
        // From here on the range is measured in the new text: 5 characters replaced by 7 give a
        // length of 7, and dropLast then makes it 6.
        length = replacement->CharCount();
    }
    if (dropLast) --length;
    // A single character with dropLast comes to 0 and ends here. The outputs are left unset, while
    // a replacement made above stays in the story.
    if (length <= 0) return 0;
    void* block = nullptr;
    const int16_t encoded = EncodeVarLinkRec(link, &block, 0);
    // A zero result without a block also stops here and returns 0, since there is nothing to put
    // on the text.
    if (encoded != 0 || !block) {
        if (block) DisposePtr(block);
        return encoded;
    }
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    // The block is freed here only when there is no manager to hand it to. Once ApplyDataTag has
    // been called, this code no longer touches the block, whatever the answer.
    if (!manager || manager->ApplyDataTag(story, keys, block, start, length) != 0) {
        if (!manager) DisposePtr(block);
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
    }
    if (outStart) *outStart = start;
    if (outLength) *outLength = length;
    return 0;
}
