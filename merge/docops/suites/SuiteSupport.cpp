/*
 * Turns a text focus into an inserted data tag, and runs record pulls over a story range in one or
 * two passes. An insertion goes from TakeTextFocus through ClampToStoryText to a command sequence
 * that deletes, inserts and tags. A pull runs under FirstOnPasses, which keeps its tracker,
 * counter and pass flag in the global MergeState, so two such scopes must not overlap.
 * RefreshMergedDocument comes last and acts on the recompose flag the pull left there.
 */
#include "docops/suites/SuiteSupport.h"

#include <algorithm>
#include <cstring>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "IDataBase.h"
#include "IComposition.h"
#include "IDataTagTextAttr.h"
#include "ISession.h"
#include "ITextSelection.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/text/TextRanges.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace suites {

// The flag is cleared before the database is looked at, so a call with a null database uses the
// request up as well, and a second call after the same merge does nothing.
void RefreshMergedDocument(IDataBase* db, int16_t recompose) {
    if (MergeState.recomposeFlag == 0) return;
    MergeState.recomposeFlag = 0;
    if (!db) return;
    const UIDRef document(db, db->GetRootUID());
    if (recompose != 0) {
        RecomposeDocument(document, 1);
        return;
    }
    InterfacePtr<IComposition> composition(InstantiateAs<IComposition>(document));
    if (!composition) return;
    composition->ResetDamage(0);
    composition->Refresh();
}

PMString KeyChangeSequenceName() {
    return PMString(MergeModuleMode == 1 ? "0x1B9B00kVNCVChangeKeysStringKey" : "0x1B9B00kVNCVChangeSeqNumStringKey");
}

// The names are those of the mode at construction; an object kept across a mode change would still
// hold the old ones.
TagKeys::TagKeys() { FillTagDataKeyNames(keys, MergeModuleMode); }

// Only meaningful after a lookup has written keys[0].
bool TagKeys::OfActiveMode() const { return keys[0] == PMString(GetModeProductName()); }

// The target may already be set when the answer is false, so use the focus only after true.
bool TakeTextFocus(const IPMUnknown* side, TextFocus* focus) {
    focus->target = InterfacePtr<ITextTarget>(side, IID_ITEXTTARGET);
    if (!focus->target) return false;
    if (!focus->target->HasTextFocus()) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorNoTextFocus");
        return false;
    }
    // The query hands over a counted reference, which reset adopts and the smart pointer later
    // releases.
    focus->story.reset(focus->target->QueryTextModel());
    if (!focus->story) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
        return false;
    }
    return true;
}

// Start is settled first because the room left for length depends on it. With a total length of 10
// the last position is 9: start 4, length 20 becomes 4 and 5, and start 12, length 5 becomes 9 and
// 0. A negative start moves to 0 without shortening the length. An empty story gives 0 and 0.
void ClampToStoryText(ITextModel* story, int32_t* start, int32_t* length) {
    const int32_t last = story->TotalLength() > 0 ? story->TotalLength() - 1 : 0;
    if (*start < 0) *start = 0;
    if (*start > last) *start = last;
    if (*length < 0) *length = 0;
    if (*length > last - *start) *length = last - *start;
}

namespace {

// Deletes the range, inserts the attribute's text in its place and puts
// the attribute on it, all in one named sequence.
int32_t InsertDataTagText(ITextModel* story, int32_t start, int32_t length, IDataTagTextAttr* attribute) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) return 2;
    sequence->SetName(PMString("0x1B9B00kVNCVInsertSequenceStringKey"));
    int32_t result = length > 0 ? DeleteTextRange(story, start, length) : 0;
    if (result == 0) {
        // The insertion moves end past the new text, so end - start is its length: 7 characters
        // put in at 20 leave end at 27, and the attribute covers 20 to 27.
        int32_t end = start;
        result = InsertTextWithAttrs(story, &end, attribute->GetTagText(AreDataTagsDisplayed() != 0));
        if (result == 0) {
            AttributeBossList attributes;
            attributes.ApplyAttribute(attribute);
            result = ApplyTextAttributesToLink(story, start, end - start, attributes);
        }
    }
    // Reached after a failed step too, so the sequence is not left open.
    CmdUtils::EndCommandSequence(sequence);
    return result;
}

}  // namespace

int32_t InsertDataTagAtFocus(const TextFocus& focus, const tagDataRec& tag, const uint8_t* data) {
    int32_t start = focus.target->GetStart(), length = focus.target->GetLength();
    ClampToStoryText(focus.story.get(), &start, &length);
    // The attribute takes over its data block; the caller's stays the
    // caller's.
    void* copy = nullptr;
    // The size is read from the block itself, so data must be a block of the pointer allocator and
    // not an arbitrary address. An empty block gives a tag without data.
    if (data) {
        const int32_t size = GetPtrSize(const_cast<uint8_t*>(data));
        copy = size > 0 ? NewPtr(static_cast<uint32_t>(size)) : nullptr;
        if (copy) std::memcpy(copy, data, static_cast<size_t>(size));
    }
    InterfacePtr<IDataTagTextAttr> attribute(
        CreateDataTagTextAttr(tag.keys[0], tag.keys[1], tag.keys[2], tag.keys[3], copy, MergeModuleMode));
    if (!attribute) return 0;
    const int32_t result = InsertDataTagText(focus.story.get(), start, length, attribute.get());
    if (result != 0) ShowErrorAlertCStr("0x1B9B00kVNCVErrorInsertSequenceFailed");
    return result;
}

void SelectStoryRange(const IPMUnknown* textTarget, int16_t select, ITextModel* story, int32_t start, int32_t length,
                      int32_t scroll) {
    if (select == 0 || !textTarget || !story) return;
    InterfacePtr<ITextSelection> selection(textTarget, IID_ITEXTSELECTION);
    if (!selection) return;
    selection->SelectText(::GetUIDRef(story), start, start + (length > 0 ? length : 0), scroll, nullptr);
}

// Any earlier tracker is deleted first; a scope opened inside another would therefore destroy the
// outer one's tracker.
FirstOnPasses::FirstOnPasses(IDataBase* db) {
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = new FirstOnLinkTracker(db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull);
}

FirstOnPasses::~FirstOnPasses() {
    MergeState.firstOnPass = 0;
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = nullptr;
}

// Call before each pass: the cleared counter makes SecondWanted speak for that pass alone.
void FirstOnPasses::Begin(uint8_t pass) {
    MergeState.firstOnLinkCount = 0;
    MergeState.firstOnPass = pass;
}

bool FirstOnPasses::SecondWanted() const { return MergeState.firstOnLinkCount != 0; }

int32_t PullRangeInTwoPasses(ITextModel* story, StoryWalkCallback* callback, const PMString& sequenceName,
                             int32_t start, int32_t length) {
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager || !story) return length;
    FirstOnPasses passes(::GetDataBase(story));
    for (uint8_t pass = 0; pass < 2; ++pass) {
        passes.Begin(pass);
        // A pull changes text only inside the range: the range grows or
        // shrinks by what the story did, so the second pass and the
        // caller's selection cover the merged text, every tag of it.
        const int32_t before = story->TotalLength();
        // Fresh copies for each pass, since the manager gets pointers to them; the second pass
        // starts from the same start again.
        int32_t passStart = start, passLength = length;
        manager->MergeDataTag(story, callback, &sequenceName, &passStart, &passLength);
        // A 40-character range in a story that grows from 500 to 512 becomes 52; the lower bound
        // keeps a shrinking story from giving a negative length.
        length = std::max(0, length + story->TotalLength() - before);
        if (!passes.SecondWanted()) break;
    }
    return length;
}

}  // namespace suites
