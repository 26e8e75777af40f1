/*
 * Builds the overset text report. WalkOversetText empties the list, picks the document and starts
 * the walk; AcceptFrame passes text frames only, and ProcessFrameLink recomposes each frame's
 * story and adds an entry when it is overset. EngineStatus is shared with other code, and while it
 * is non-zero no further entry is added.
 */
#include "engine/walk/VNCVOversetTxtRptFrameCallback.h"

#include <utility>

#include "IDataBase.h"
#include "IDocument.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "WideString.h"
#include "dialogs/NamedItemList.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/items/TextReaders.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "records/sources/RecordEngine.h"

VNCVOversetTxtRptFrameCallback::VNCVOversetTxtRptFrameCallback(int16_t progress, int32_t mode, PMString progressTitle)
    : VNCVUtilityFrameCallback(progress, 0, std::move(progressTitle), true) {
    frameMode = mode;
}

int16_t VNCVOversetTxtRptFrameCallback::AcceptFrame(const UIDRef* candidate, int16_t*) {
    return candidate && IsLinkTextFrame(*candidate) ? 1 : 0;
}

// The report covers frames without a link as well, so the block is ignored.
int16_t VNCVOversetTxtRptFrameCallback::ParseFrameLink(void*) { return 1; }

int16_t VNCVOversetTxtRptFrameCallback::ProcessFrameLink() {
    UIDRef story;
    GetStoryOfFrame(&story, item, 0, nullptr);
    InterfacePtr<ITextModel> model(story.GetDataBase() ? InstantiateAs<ITextModel>(story) : nullptr);
    if (!model) return 0;
    int16_t overset = 0;
    // Overset is known only after composition, so the recompose comes first in this test and runs
    // even when EngineStatus is already set.
    if (RecomposeStory(model.get(), 1, &overset) != 0 || !overset || EngineStatus != 0) return 0;

    WideString text;
    GetStoryText(model.get(), 0, model->TotalLength() - 1, &text);
    PMString excerpt;
    excerpt.SetUTF16(text.UTF16());
    excerpt = excerpt.Substring(0, kOversetExcerptLength);  // whole characters
    excerpt.SetTranslatable(false);

    uint8_t hasLinks = 0;
    const int16_t linkStatus = DocumentHasLinks(item, &hasLinks);
    // The current frame is still reported, but the stored error makes the test above turn down
    // later frames.
    if (linkStatus != 0) EngineStatus = linkStatus;
    const int16_t copyFit = IsCopyFitFrame(&item) ? 1 : 0;
    // A copy is passed because the call takes a plain pointer and ProcessFrame writes item back to
    // the walker.
    UIDRef page = item;
    int32_t pageIndex = -1;
    GetItemPageInfo(&page, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    // The index starts at -1 and is zero-based: the first page gives 1, and an item with no page
    // found gives 0.
    AddNamedItem(item, excerpt, hasLinks ? 1 : 0, copyFit, pageIndex + 1);
    return 0;
}

int16_t WalkOversetText(const UIDRef* document, int16_t showProgress) {
    // Emptying comes before the early returns, so a failed start leaves an empty list and not the
    // previous report.
    ClearNamedItems();
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    InterfacePtr<IDocument> target(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
    if (!target) target.reset(GetFrontDocument());  // one reference, ours
    if (!target) return 0;
    VNCVOversetTxtRptFrameCallback callback(showProgress, 0,
                                            PMString("0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey"));
    if (callback.GetStatus() != 0) return 1;
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    return static_cast<int16_t>(
        WalkDocument(target.get(), &callback, nullptr, 0, 0, 0, 0, 0, &items, &texts, &stop, 0));
}
