/*
 * Common ground for callbacks that work on links in frames and stories. Construction obtains the
 * record definition if wanted, then the key handle, then opens the progress window, and clears
 * status only at the end; destruction closes the window and disposes of the handle. Derived
 * callbacks route their link bytes or text runs through the decoders here, which fill linkRec and
 * report errors through EngineStatus. WalkItemText applies a frame and a story callback to one
 * page item, descending into groups.
 */
#include "engine/walk/VNCVUtilityCallbacks.h"

#include <cstring>

#include "IDataTagTextAttr.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "dialogs/ProgressWindow.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/walk/TextLinkRuns.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"

namespace {

// Construction steps both kinds share: the record definition when wanted,
// then the key-list handle. False leaves the callback unusable.
bool PrepareUtilityLink(dbLinkRec* link, const RecordDefinition** definition, bool wantsDefinition) {
    // The lookup runs with the current EngineStatus and stores its status back, so a failure is
    // also visible to the caller there. An absent definition counts as failure even when the
    // status is 0.
    if (wantsDefinition) {
        RecordDefinition* found = nullptr;
        EngineStatus = FindCurrentRecordDefinition(&found, EngineStatus);
        if (EngineStatus != 0 || !found) return false;
        *definition = found;
    }
    *link = dbLinkRec{};
    // Overwrites auxKey without disposing of an earlier handle, so this may run only on a record
    // that owns none.
    link->auxKey = NewHandle(0);
    return link->auxKey != nullptr;
}

void CopyUtilityResult(int16_t code, const PStr255 from, int16_t* codeOut, PStr255 textOut) {
    if (codeOut) *codeOut = code;
    if (textOut) std::memcpy(textOut, from, sizeof(PStr255));
}

}  // namespace

void GetItemPageName(const UIDRef& item, PStr255 name) {
    UIDRef ref = item;
    // Emptied first, so the caller reads an empty name rather than old bytes when no page name is
    // written.
    name[0] = 0;
    GetItemPageInfo(&ref, nullptr, nullptr, name, nullptr, 0, 0, 0, nullptr);
}

void OpenUtilityProgress(int16_t show, const PMString& titleKey) {
    if (!show) return;
    PMString shown = titleKey;
    shown.Translate();
    PStr255 text = {0};
    CopyPMStringToPStr(shown, text, 255);
    ShowProgressWindow(text, 0, 1, 0, 0, 0);
}

void CloseUtilityProgress(int16_t show) {
    if (show) ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
}

VNCVUtilityStoryCallback::VNCVUtilityStoryCallback(int16_t progress, int32_t total, PMString titleKey,
                                                   bool wantsRecordDefinition)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate) {
    // Both early failures leave this at 1. The destructor still runs then, which is why it tests
    // auxKey before disposing of it.
    status = 1;
    if (!PrepareUtilityLink(&linkRec, &recDef, wantsRecordDefinition)) return;
    showProgress = progress;
    itemTotal = total;
    title = std::move(titleKey);
    OpenUtilityProgress(showProgress, title);
    status = 0;
}

VNCVUtilityStoryCallback::~VNCVUtilityStoryCallback() {
    CloseUtilityProgress(showProgress);
    if (linkRec.auxKey) DisposeHandle(linkRec.auxKey);
}

void VNCVUtilityStoryCallback::GetResultText(int16_t* code, PStr255 text) const {
    CopyUtilityResult(resultCode, resultText, code, text);
}

// The tests run from cheapest to strictest. kEveryRun answers before the owner word is read, and
// it and kOwnerWordOnly return before decoding, so linkRec then still holds whatever an earlier
// run left in it.
int16_t VNCVUtilityStoryCallback::OpenTextLink(ITextModel* story, IDataTagTextAttr* attribute, TextLinkTest test) {
    if (!attribute) return 0;
    if (test == TextLinkTest::kEveryRun) return 1;
    if (attribute->GetText(1) != ownerWord) return 0;
    if (test == TextLinkTest::kOwnerWordOnly) return 1;
    if (test == TextLinkTest::kStrict && !IsPullableLinkRun(story, attribute, position, runLength, ownerWord)) return 0;
    // A failed decode still answers 1, so the code that handles the run must look at EngineStatus
    // before it uses linkRec.
    EngineStatus = DecodeLinkOfAttribute(attribute, &linkRec, &linkBytes, EngineStatus);
    return 1;
}

VNCVUtilityFrameCallback::VNCVUtilityFrameCallback(int16_t progress, int32_t total, PMString titleKey,
                                                   bool wantsRecordDefinition)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate) {
    status = 1;
    if (!PrepareUtilityLink(&linkRec, &recDef, wantsRecordDefinition)) return;
    showProgress = progress;
    itemTotal = total;
    title = std::move(titleKey);
    OpenUtilityProgress(showProgress, title);
    status = 0;
}

VNCVUtilityFrameCallback::~VNCVUtilityFrameCallback() {
    CloseUtilityProgress(showProgress);
    if (linkRec.auxKey) DisposeHandle(linkRec.auxKey);
}

void VNCVUtilityFrameCallback::GetResultText(int16_t* code, PStr255 text) const {
    CopyUtilityResult(resultCode, resultText, code, text);
}

// Null bytes leave the link untouched, old content included. Otherwise the record is cleared
// before decoding, so that no field of the previous frame survives, while its key handle is kept
// for reuse and for the owner to dispose of.
int16_t DecodeFrameLinkInto(void* bytes, dbLinkRec* link) {
    if (!bytes) return 0;
    MemHandle keys = link->auxKey;
    *link = dbLinkRec{};
    link->auxKey = keys;
    EngineStatus = DecodeVarLinkRecAndFree(bytes, false, link, EngineStatus);
    return 1;
}

int16_t VNCVUtilityFrameCallback::DecodeFrameLink(void* bytes) { return DecodeFrameLinkInto(bytes, &linkRec); }

void WalkItemText(IDataBase* db, UID uid, const ItemTextWalk& walk) {
    // Tested again on entry for every group member, so once the word turns 1 the remaining members
    // return at once. It is not tested between the frame and story steps of one item.
    if (walk.stopTest && walk.stopWord && *walk.stopWord == 1) return;
    if (!db || uid == kInvalidUID) return;
    const UIDRef item(db, uid);
    const ClassID cls = db->GetClass(uid);
    if (cls == kGroupItemBoss) {
        InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(item));
        // A group without a hierarchy counts as having no members, so the loop never uses the null
        // pointer.
        const int32_t members = group ? group->GetChildCount() : 0;
        for (int32_t i = 0; i < members; ++i) WalkItemText(db, group->GetChildUID(i), walk);
        return;
    }
    if (cls != kSplineItemBoss) return;
    if (walk.frame && walk.onItem != ItemTextWalk::kNothing) {
        // The callback works on a copy; the story steps below go on with the item as it was.
        UIDRef visited = item;
        walk.frame->ProcessFrame(visited, walk.onItem == ItemTextWalk::kFrameWithStop ? walk.stopWord : nullptr);
    }
    if (!walk.story) return;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types) return;
    // Two passes because one spline item can hold a text frame's story and text on its path; each
    // pass fetches its own story.
    for (int16_t onPath = 0; onPath < 2; ++onPath) {
        if (onPath == 0 ? !types->IsTextFrame(item) : !types->IsTextOnPath(item)) continue;
        UIDRef storyRef;
        GetStoryOfFrame(&storyRef, item, onPath, nullptr);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(storyRef));
        // No story for this pass does not end the item: the other pass still gets its turn.
        if (!model) continue;
        int32_t start = 0;
        // For a total length of 11, a text frame gives 11 with fullLength and 10 without, and text
        // on a path gives 10 either way.
        int32_t length = model->TotalLength() - (onPath == 0 && walk.fullLength ? 0 : 1);
        walk.story->ProcessStory(model.get(), &start, &length, walk.passFrameAndStop ? item : UIDRef::gNull,
                                 walk.passFrameAndStop ? walk.stopWord : nullptr);
    }
}
