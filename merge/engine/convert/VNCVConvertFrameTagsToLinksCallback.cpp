/*
 * Moves what tag frames say in their text onto the page items and pages they stand for.
 * ProcessFrameLink sorts out the tag frames: one with the document rule bounds stores a page rule,
 * another is matched by its bounds to a standard frame, which receives the link data and the item
 * rule. Handled frames are only queued in converted_ during the walk. The destructor, or an
 * earlier call of DeleteConvertedTagFrames, removes them, so the object must not be destroyed
 * before the walk has ended.
 */
#include "engine/convert/VNCVConvertFrameTagsToLinksCallback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "IDocument.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "WideString.h"
#include "alerts/Alerts.h"
#include "docops/items/ItemLists.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/convert/TagFrameMarkup.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/texttags/TaggedTextMarkerFrame.h"
#include "records/settings/MergeModuleMode.h"
#include "memory/Pointers.h"

namespace {

// The whole text of the tag frame's story, its final mark left out.
std::u16string TagFrameText(const UIDRef& frame, UIDRef* storyRef) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return {};
    const UIDRef story = utils->GetStoryOfFrame(frame);
    if (storyRef) *storyRef = story;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    // A story holding just its final mark passes this test and gives an empty text, the same
    // result as a missing model.
    if (!model || model->TotalLength() < 1) return {};
    WideString text;
    model->CopyRange(0, model->TotalLength() - 1, &text);
    return text.UTF16();
}

bool Near(const PMRect& a, const PMRect& b) {
    // The test is strict and made for each side: edges 1.5 points apart still match, while 2
    // points on a single side do not.
    constexpr double kTolerance = 1.99999999;
    return std::fabs(a.Top() - b.Top()) < kTolerance && std::fabs(a.Bottom() - b.Bottom()) < kTolerance &&
           std::fabs(a.Left() - b.Left()) < kTolerance && std::fabs(a.Right() - b.Right()) < kTolerance;
}

bool IsDocumentRuleTagFrame(const PMRect& bounds) {
    constexpr double kEpsilon = 1e-8;
    return std::fabs(bounds.Left()) < kEpsilon && std::fabs(bounds.Top()) < kEpsilon &&
           std::fabs(bounds.Width() - 72) < kEpsilon && std::fabs(bounds.Height() - 72) < kEpsilon;
}

}  // namespace

// The list is kept as a pointer, not copied, so it must outlive the walk. A null list is allowed
// and leaves each ordinary tag frame unmatched.
VNCVConvertFrameTagsToLinksCallback::VNCVConvertFrameTagsToLinksCallback(int16_t progress,
                                                                         const std::vector<UID>* frames,
                                                                         PMString progressTitle)
    : standardFrames(frames) {
    frameMode = 2;
    showProgress = progress;
    title = std::move(progressTitle);
}

VNCVConvertFrameTagsToLinksCallback::~VNCVConvertFrameTagsToLinksCallback() {
    DeleteConvertedTagFrames();
    if (unmatchedTagFrames > 0) {
        const std::string text = "This document contains " + std::to_string(unmatchedTagFrames) +
                                 " KVT Tag frame(s) with no corresponding standard frame.";
        ShowErrorAlertCStr(text.c_str());
    }
}

// Answers 1 without looking at the link bytes; which items count is decided in ProcessFrameLink.
int16_t VNCVConvertFrameTagsToLinksCallback::ParseFrameLink(void*) { return 1; }

int16_t VNCVConvertFrameTagsToLinksCallback::ProcessFrameLink() {
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID) return 0;
    if (!IsTaggedTextMarkerFrame(item)) return 0;
    const PMRect bounds = GetItemSpreadBounds(item);
    // Tested before the matching, so a document rule tag frame needs no standard frame and is
    // never counted as unmatched.
    if (IsDocumentRuleTagFrame(bounds)) {
        ApplyDocumentRuleTag();
        // Queued whatever ApplyDocumentRuleTag found, so a frame without a "<PR>" name is deleted
        // too.
        converted_.push_back(item);
        return 0;
    }
    ConvertTagFrame(bounds);
    return 0;
}

void VNCVConvertFrameTagsToLinksCallback::ConvertTagFrame(const PMRect& bounds) {
    if (standardFrames) {
        for (UID uid : *standardFrames) {
            // The list holds bare UIDs that are read in the tag frame's own database, so they must
            // come from the same document. The first near match wins, which makes the list's order
            // matter where items lie on top of each other.
            const UIDRef candidate(item.GetDataBase(), uid);
            if (!Near(GetItemSpreadBounds(candidate), bounds)) continue;
            ApplyFrameTags(item, candidate);
            converted_.push_back(item);
            return;
        }
    }
    ++unmatchedTagFrames;
}

void VNCVConvertFrameTagsToLinksCallback::ApplyFrameTags(const UIDRef& tagFrame, const UIDRef& standardFrame) {
    UIDRef storyRef;
    const std::u16string text = TagFrameText(tagFrame, &storyRef);
    const TagFrameMarkup markup = ReadTagFrameMarkup(text);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    if (markup.hasLinkText && manager && story) {
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        // TagFrameText copies from position 0, so an offset in the text serves as a position in
        // the story.
        int32_t tagAt = static_cast<int32_t>(markup.linkStart);
        int32_t tagLength = static_cast<int32_t>(markup.linkEnd - markup.linkStart);
        int32_t foundStart = -1, foundLength = -1;
        void* data = nullptr;
        manager->GetDataTagAt(story.get(), keys, &tagAt, &tagLength, &data, &foundStart, &foundLength);
        // The data block has one owner at a time: SetVarLinkData takes it over, and a block that
        // came without a found position is freed here.
        if (foundStart >= 0 && data) {
            manager->SetVarLinkData(standardFrame, data);  // consumes the block
        } else if (data) {
            DisposePtr(data);
        }
    }
    if (markup.hasItemRule) {
        uint8_t record[kRuleInfoBlockSize] = {0};
        PutTagFrameRuleName(markup.itemRule, record, sizeof record);
        // A local copy, so that the call cannot change the caller's reference.
        UIDRef target = standardFrame;
        StoreItemRule(&target, record);  // the rules module's answer is not needed
    }
}

void VNCVConvertFrameTagsToLinksCallback::ApplyDocumentRuleTag() {
    const std::u16string text = TagFrameText(item, nullptr);
    const TagFrameMarkup markup = ReadTagFrameMarkup(text);
    if (!markup.hasPageRule) return;
    uint8_t record[kRuleInfoBlockSize] = {0};
    PutTagFrameRuleName(markup.pageRule, record, sizeof record);
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IDocument> document(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
    if (!document) return;
    UIDRef at = item;
    int32_t pageIndex = -1, spreadIndex = -1;
    // The page is looked up from the tag frame itself, which must therefore still exist at this
    // point.
    GetItemPageInfo(&at, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
    StorePageRule(document.get(), pageIndex, record);
}

void VNCVConvertFrameTagsToLinksCallback::DeleteConvertedTagFrames() {
    for (const UIDRef& frame : converted_) {
        IDataBase* db = frame.GetDataBase();
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
        // A list is bound to one database, so each frame gets its own, made from that frame's
        // database.
        UIDList one(frame.GetDataBase());
        one.Append(frame.GetUID());
        DeleteItemsAndRefresh(document.get(), one);
    }
    // Emptying the queue lets the destructor call this again after an explicit call without
    // deleting a frame twice.
    converted_.clear();
}
