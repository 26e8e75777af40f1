/*
 * Searches step through the attribute runs of the character strand: TagAttrAt decides whether a
 * run carries a tag of the current mode, and ExtentAt widens a hit over neighbouring runs with the
 * same stamp. The finders share these helpers and differ in where they begin. Removal steps from
 * tag to tag with FindDataTagAt, and applying a tag removes the old ones first. The mode is a
 * global read at each step, so it must stay the same throughout an operation.
 */
#include "links/datatags/DataTagText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "IAttributeStrand.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// The returned pointer takes over the reference from QueryStrand. It is null when the story gives
// no such strand, which callers must test.
InterfacePtr<IAttributeStrand> CharStrand(const ITextModel* story) {
    return InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
}

// The current mode's tag attribute of the run that holds `index`, when its
// owner word is the mode's; `runLength` gets the length from `index` to the
// run's end.
InterfacePtr<IDataTagTextAttr> TagAttrAt(const IAttributeStrand* strand, int32_t index, int32_t* runLength) {
    InterfacePtr<IDataTagTextAttr> attr(static_cast<IDataTagTextAttr*>(
        strand->QueryAttributeAt(index, GetModeOwnerClassID(), IID_IDATATAGTEXTATTR, runLength)));
    // Made once: this runs for every run a search passes.
    static const PMString kCorvane("Corvane", PMString::kNoTranslate);
    static const PMString kVendora("Vendora", PMString::kNoTranslate);
    // The class alone does not make a tag; the first text must be the product word too. The run
    // length from the query stays set when the attribute is refused, so a search can still step
    // over that run.
    if (attr && attr->GetText(1) == (MergeModuleMode == 0 ? kCorvane : kVendora)) return attr;
    return {};
}

struct Thread {
    int32_t start = 0;
    int32_t end = 0;  // past its final mark
};

// False for a null story or an index that lies in no thread; *thread is then unchanged.
bool ThreadOf(const ITextModel* story, int32_t index, Thread* thread) {
    int32_t start = 0;
    int32_t length = 0;
    if (!story || !story->GetStoryThreadSpan(index, &start, &length)) return false;
    thread->start = start;
    thread->end = start + length;
    return true;
}

// The extent of the tag whose attribute the run at `index` carries. False
// when it is only the thread's final mark.
bool ExtentAt(const IAttributeStrand* strand, const Thread& thread, int32_t index,
              InterfacePtr<IDataTagTextAttr> attr, FoundDataTag* tag) {
    const int32_t stamp = attr->GetStamp();
    int32_t runLength = 0;
    const int32_t runStart = strand->GetRunStart(index, &runLength);
    // Runs can reach past a thread's borders, so both ends are clipped to the thread.
    int32_t start = std::max(runStart, thread.start);
    int32_t end = std::min(runStart + runLength, thread.end);
    // The character before the start decides whether the tag goes on, and equal texts with another
    // stamp end it. With runs 10 to 14 and 15 to 19 of stamp 7 and a run 20 to 24 of stamp 8, a
    // hit at 17 gives start 10 and end 20.
    while (start > thread.start) {
        InterfacePtr<IDataTagTextAttr> before = TagAttrAt(strand, start - 1, nullptr);
        if (!before || before->GetStamp() != stamp) break;
        start = std::max(strand->GetRunStart(start - 1, nullptr), thread.start);
    }
    while (end < thread.end) {
        int32_t rest = 0;
        InterfacePtr<IDataTagTextAttr> after = TagAttrAt(strand, end, &rest);
        // A rest of 0 would leave end where it is and loop forever.
        if (!after || after->GetStamp() != stamp || rest <= 0) break;
        end = std::min(end + rest, thread.end);
    }
    // The final mark is not part of a tag: start 40 and end 50 in a thread that ends at 50 give
    // length 9. A tag on the mark alone comes to 0 and is refused.
    const int32_t length = end - start - (end == thread.end ? 1 : 0);
    if (length <= 0) return false;
    tag->start = start;
    tag->length = length;
    tag->attr = std::move(attr);
    return true;
}

// The first tag met from `from` up to `to` (both inside one thread).
bool SearchForward(const IAttributeStrand* strand, const Thread& thread, int32_t from, int32_t to,
                   FoundDataTag* tag) {
    for (int32_t at = from; at < to;) {
        int32_t rest = 0;
        InterfacePtr<IDataTagTextAttr> attr = TagAttrAt(strand, at, &rest);
        if (attr && ExtentAt(strand, thread, at, attr, tag)) return true;
        // Jumps to the next run; at least one character is passed even when the query reports no
        // length.
        at += std::max(rest, 1);
    }
    return false;
}

// The tag that covers `position`, if any.
bool CoveringTag(const ITextModel* story, const IAttributeStrand* strand, int32_t position, FoundDataTag* tag) {
    Thread thread;
    if (!ThreadOf(story, position, &thread)) return false;
    InterfacePtr<IDataTagTextAttr> attr = TagAttrAt(strand, position, nullptr);
    FoundDataTag found;
    if (!attr || !ExtentAt(strand, thread, position, attr, &found)) return false;
    // Needed for the thread's final mark, which may carry the attribute but lies outside the
    // length: a tag at 40 of length 9 does not cover 49.
    if (position >= found.start + found.length) return false;
    *tag = std::move(found);
    return true;
}

}  // namespace

bool FindDataTagAt(const ITextModel* story, int32_t position, int32_t length, FoundDataTag* tag) {
    Thread thread;
    if (!tag || !ThreadOf(story, position, &thread)) return false;
    if (length <= 0 && position == thread.end - 1) return false;
    InterfacePtr<IAttributeStrand> strand = CharStrand(story);
    if (!strand) return false;
    // A length of 0 tests the one character at the position. The tag found may begin before it, as
    // ExtentAt also looks backwards.
    const int32_t to = length > 0 ? std::min(position + length, thread.end) : position + 1;
    return SearchForward(strand.get(), thread, position, to, tag);
}

bool FindNextDataTag(const ITextModel* story, int32_t position, int32_t length, FoundDataTag* tag) {
    Thread thread;
    if (!tag || !ThreadOf(story, position, &thread)) return false;
    InterfacePtr<IAttributeStrand> strand = CharStrand(story);
    if (!strand) return false;
    int32_t from = position;
    FoundDataTag cover;
    if (CoveringTag(story, strand.get(), position, &cover)) {
        if (length == 0 && position == cover.start) {
            *tag = std::move(cover);
            return true;
        }
        // Starting past the covering tag keeps it from being found again: for a tag at 10 of
        // length 5, position 12 goes on at 15.
        from = cover.start + cover.length;
    }
    return SearchForward(strand.get(), thread, from, thread.end, tag);
}

bool FindPreviousDataTag(const ITextModel* story, int32_t position, FoundDataTag* tag) {
    Thread thread;
    if (!tag || !ThreadOf(story, position, &thread)) return false;
    InterfacePtr<IAttributeStrand> strand = CharStrand(story);
    if (!strand) return false;
    FoundDataTag cover;
    // Begins left of the covering tag, so that tag cannot be the answer. At the thread's start
    // this falls below thread.start and the loop does not run.
    int32_t at = CoveringTag(story, strand.get(), position, &cover) ? cover.start - 1 : position - 1;
    while (at >= thread.start) {
        InterfacePtr<IDataTagTextAttr> attr = TagAttrAt(strand.get(), at, nullptr);
        FoundDataTag found;
        if (attr && ExtentAt(strand.get(), thread, at, attr, &found)) {
            *tag = std::move(found);
            return true;
        }
        // Goes to the last character of the run before this one.
        at = strand->GetRunStart(at, nullptr) - 1;
    }
    return false;
}

int32_t RemoveDataTagsInRange(const ITextModel* story, int32_t start, int32_t length) {
    if (!story || length <= 0) return 0;
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils) return 1;
    const UIDRef storyRef = GetUIDRef(story);
    const int32_t end = std::min(start + length, story->TotalLength());
    const std::vector<ClassID> classes{GetModeOwnerClassID()};
    // The range may span several threads while a search stays in one, so each thread is searched
    // up to its own end or the range's, whichever comes first.
    for (int32_t at = start; at < end;) {
        Thread thread;
        if (!ThreadOf(story, at, &thread)) break;
        FoundDataTag tag;
        if (!FindDataTagAt(story, at, std::min(end, thread.end) - at, &tag)) {
            at = thread.end;
            continue;
        }
        // Clips the tag to the range: a tag from 5 up to 15 and a range from 8 up to 12 clear four
        // characters, leaving the tag on both sides.
        const int32_t from = std::max(tag.start, at);
        const int32_t to = std::min(tag.start + tag.length, end);
        InterfacePtr<ICommand> cmd(utils->BuildClearOverridesCmd(storyRef, from, to - from, classes));
        const int32_t result = cmd ? CmdUtils::ProcessCommand(cmd) : 1;
        if (result != 0) return result;
        // The tag's end can equal at when just the thread's final mark is left, so one more
        // character is passed to keep the loop moving.
        at = std::max(tag.start + tag.length, at + 1);
    }
    return 0;
}

int16_t ApplyDataTagToText(const ITextModel* story, const PMString* keys, void* data, int32_t start,
                           int32_t length) {
    if (!story || !keys) {
        DisposePtr(data);
        return 1;
    }
    const int32_t removed = RemoveDataTagsInRange(story, start, length);
    if (removed != 0) {
        DisposePtr(data);
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorRemoveSequenceFailed");
        return static_cast<int16_t>(removed);
    }
    // Without data the call is a plain removal.
    if (!data) return 0;
    const int32_t total = story->TotalLength();
    // Leaves out the final mark: with a total of 100, start 90 and length 10 become length 9. A
    // start on the mark itself gives 0 and ends below.
    if (start + length >= total) length = total - 1 - start;
    if (start < 0 || length <= 0) {
        DisposePtr(data);
        return 0;
    }
    // The factory consumes data even when it fails, so the returns from here on must not dispose
    // of it.
    InterfacePtr<IDataTagTextAttr> attr(CreateDataTagTextAttr(keys[0], keys[1], keys[2], keys[3], data, MergeModuleMode));
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!attr || !utils) return 1;
    AttributeBossList list;
    list.ApplyAttribute(attr.get());
    InterfacePtr<ICommand> cmd(utils->BuildApplyAttributesCmd(GetUIDRef(story), start, length, list));
    return static_cast<int16_t>(cmd ? CmdUtils::ProcessCommand(cmd) : 1);
}

// A null attribute leaves both outputs untouched. The block put in *data is a fresh copy that the
// caller has to dispose of.
void ReadDataTag(const IDataTagTextAttr* attr, PMString* keys, void** data) {
    if (!attr) return;
    if (keys)
        for (int32_t i = 0; i < 4; ++i) keys[i] = attr->GetText(i + 1);
    if (data) {
        *data = nullptr;
        std::vector<uint8_t> bytes;
        if (attr->GetData(&bytes)) {
            *data = NewPtr(static_cast<uint32_t>(bytes.size()));
            // A tag with empty data yields a block of size 0, with nothing to copy into it.
            if (*data && !bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
        }
    }
}
