/*
 * Converts text tags to links in up to three walks inside one command sequence: the stories first,
 * then a walk that gathers frames into a list, then a walk that converts with that list. The
 * callbacks do the work, and this code sets their order and lifetime.
 */
#include "engine/text/TextTagConversion.h"

#include <vector>

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "PersistUtils.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/text/VNCVConvertFrameTagsToLinksCallback.h"
#include "engine/text/VNCVConvertStoryCallback.h"

namespace {

constexpr const char* kSequenceName = "0x1B9B00kVNCVConvertTextTagsToVarLinksMenuKey";
constexpr const char* kProgressTitle = "0x1B9B00kVNCVConvertingTaggedTextMessageStringKey";

int32_t CountStoryText(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!stories) return 0;
    // Summed in 64 bits and capped at INT32_MAX, so a very large document cannot turn the progress
    // total negative.
    int64_t total = 0;
    for (int32_t i = 0; i < stories->GetStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(
            InstantiateAs<ITextModel>(UIDRef(::GetDataBase(document), stories->GetNthStoryUID(i))));
        if (model) total += model->TotalLength();
    }
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

void WalkFrames(IDocument* document, VNCVFrameCallback* callback) {
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    WalkDocument(document, callback, nullptr, 0, 0, 2, 1, 1, &items, &texts, &stop, 0);
}

}  // namespace

int32_t ConvertTextTagsToVarLinks(IDocument* document) {
    if (!document) return 1;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorConvertSequenceFailed");
        return 1;
    }
    sequence->SetName(PMString(kSequenceName));
    {
        // The inner block destroys this callback before the frame walks start.
        VNCVConvertStoryCallback stories(1, CountStoryText(document), PMString(kProgressTitle));
        WalkDocumentStories(document, &stories);
    }
    std::vector<UID> standardFrames;
    {
        // Gathering is a walk of its own, so the list is complete before the first frame is
        // converted.
        VNCVStandardFrameListCallback collect(&standardFrames);
        WalkFrames(document, &collect);
    }
    if (!standardFrames.empty()) {
        VNCVConvertFrameTagsToLinksCallback frames(0, &standardFrames, PMString(kProgressTitle));
        WalkFrames(document, &frames);
    }
    // Nothing between the begin and this line returns early; a new exit there would have to end
    // the sequence too.
    CmdUtils::EndCommandSequence(sequence);
    return 0;
}

void ConvertFrontDocumentTextTags() {
    InterfacePtr<IDocument> front(GetFrontDocument());  // one reference for us
    if (front) ConvertTextTagsToVarLinks(front.get());
}
