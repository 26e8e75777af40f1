// VNCVDataTagManager: the session's data-tag manager (IVNCVDataTagManager).
// It keeps no state of its own.
#include <algorithm>

#include "AttributeBossList.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ITableAttrAccess.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/DataTagText.h"
#include "links/datatags/IBNXClearTableOverridesCmdData.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// Shared by the two operations that run a callback inside a command sequence.
constexpr const char* kMergeSequenceFailed = "0x1B9B00kVNCVErrorMergeSequenceFailed";

// Writes the extent twice: into the in/out range, so that a caller can step on from the tag just
// found, and into the separate tag outputs.
void Report(const FoundDataTag& tag, PMString* keys, int32_t* start, int32_t* length, void** data,
            int32_t* tagStart, int32_t* tagLength) {
    ReadDataTag(tag.attr.get(), keys, data);
    if (start) *start = tag.start;
    if (length) *length = tag.length;
    if (tagStart) *tagStart = tag.start;
    if (tagLength) *tagLength = tag.length;
}

// Takes neither keys nor range, so those keep the caller's values when nothing is found. A tag
// start of -1 is the sign to test for.
void ReportNone(void** data, int32_t* tagStart, int32_t* tagLength) {
    if (data) *data = nullptr;
    if (tagStart) *tagStart = -1;
    if (tagLength) *tagLength = -1;
}

// Turns the store's answer of 1 for success into the manager's 0. A null block is refused here
// because the same store call with null and length 0 is how RemoveBlock removes an entry. The
// stored length is the pointer block's own size, so the block must come from NewPtr.
int16_t SetBlock(const UIDRef& item, uint32_t key, void* block, int16_t owner) {
    if (!block) return 1;
    return SetItemAttachedData(item, kItemLevel, key, block, GetPtrSize(block), owner) == 1 ? 0 : 1;
}

// The output is nulled first, so a failed read cannot leave an old pointer in the caller's hands.
// The length read is dropped; a caller that needs it takes the size of the block.
int16_t GetBlock(const UIDRef& item, uint32_t key, void** block, int16_t owner) {
    if (block) *block = nullptr;
    int32_t length = 0;
    return GetItemAttachedData(item, kItemLevel, key, block, &length, owner) == 1 ? 0 : 1;
}

// Removal is a store call with no block and a length of 0.
int16_t RemoveBlock(const UIDRef& item, uint32_t key, int16_t owner) {
    return SetItemAttachedData(item, kItemLevel, key, nullptr, 0, owner) == 1 ? 0 : 1;
}

// A named sequence; null when none can be begun.
ICommandSequence* BeginNamed(const PMString* name) {
    // The caller must close a sequence it gets from here with EndCommandSequence on each path that
    // follows.
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    if (seq && name) seq->SetName(*name);
    return seq;
}

class VNCVDataTagManager : public CPMUnknown<IVNCVDataTagManager> {
public:
    using CPMUnknown::CPMUnknown;

    int16_t ApplyDataTag(ITextModel* story, const PMString* keys, void* data, int32_t start,
                         int32_t length) override {
        return ApplyDataTagToText(story, keys, data, start, length);
    }

    int16_t GetDataTagAt(ITextModel* story, PMString* keys, int32_t* start, int32_t* length, void** data,
                         int32_t* tagStart, int32_t* tagLength) override {
        FoundDataTag tag;
        // The search gets the values of the range, and Report overwrites them only afterwards. A
        // null start or length counts as nothing found.
        if (start && length && FindDataTagAt(story, *start, *length, &tag))
            Report(tag, keys, start, length, data, tagStart, tagLength);
        else
            ReportNone(data, tagStart, tagLength);
        // The result does not tell found from not found; the tag start does.
        return 0;
    }

    int16_t GetNextDataTag(ITextModel* story, PMString* keys, int32_t* start, int32_t* length, void** data,
                           int32_t* tagStart, int32_t* tagLength) override {
        FoundDataTag tag;
        if (start && length && FindNextDataTag(story, *start, *length, &tag))
            Report(tag, keys, start, length, data, tagStart, tagLength);
        else
            ReportNone(data, tagStart, tagLength);
        return 0;
    }

    int16_t GetPreviousDataTag(ITextModel* story, PMString* keys, int32_t* start, int32_t* length, void** data,
                               int32_t* tagStart, int32_t* tagLength) override {
        FoundDataTag tag;
        // The length pointer must be given although its value plays no part in the search, because
        // Report writes the found length through it.
        if (start && length && FindPreviousDataTag(story, *start, &tag))
            Report(tag, keys, start, length, data, tagStart, tagLength);
        else
            ReportNone(data, tagStart, tagLength);
        return 0;
    }

    // Works on copies of the range, so a failed removal leaves the caller's start and length as
    // they were.
    int16_t RemoveDataTag(ITextModel* story, int32_t* start, int32_t* length) override {
        if (!story || !start || !length) return 0;
        int32_t from = *start;
        int32_t count = *length;
        if (count == 0) {
            FoundDataTag tag;
            // An empty range means the tag at the position: with a start of 12 inside a tag that
            // begins at 10 and is 5 long, the range becomes start 10, length 5.
            if (!FindDataTagAt(story, from, 0, &tag)) return 0;
            from = tag.start;
            count = tag.length;
        }
        // A non-zero result shows the alert and goes back to the caller, before the range is
        // written back.
        const int32_t result = RemoveDataTagsInRange(story, from, count);
        if (result != 0) {
            ShowErrorAlertCStr("0x1B9B00kVNCVErrorRemoveSequenceFailed");
            return static_cast<int16_t>(result);
        }
        *start = from;
        *length = count;
        return 0;
    }

    // Widens the range at both ends, runs the callback on a copy of it inside one command
    // sequence, then reports the tag found at the place where the callback left the start.
    int32_t MergeDataTag(ITextModel* story, StoryWalkCallback* callback, const PMString* sequenceName,
                         int32_t* start, int32_t* length) override {
        if (!story || !callback || !start || !length) return 0;
        int32_t from = *start;
        // A negative length counts as 0. The end is exclusive from here on.
        int32_t to = from + std::max(*length, 0);
        FoundDataTag first;
        // A range that begins inside a tag is pulled back to the tag's start. Range 12 to 20 with
        // a tag from 10 to 14 becomes 10 to 20.
        if (FindDataTagAt(story, from, 0, &first)) from = std::min(from, first.start);
        FoundDataTag last;
        // Looks at the last character inside the range, not at the end itself, so a tag that
        // merely begins at the end is not drawn in. With range 10 to 20 and a tag from 18 to 25,
        // the position 19 finds it and the end becomes 25. The test uses the start as already
        // moved, so an empty range at 12 inside a tag from 10 to 15 also grows to the whole tag.
        if (to > from && FindDataTagAt(story, to - 1, 0, &last)) to = std::max(to, last.start + last.length);
        ICommandSequence* seq = BeginNamed(sequenceName);
        if (!seq) {
            ShowErrorAlertCStr(kMergeSequenceFailed);
            return 0;
        }
        int32_t rangeStart = from;
        int32_t rangeLength = to - from;
        // The callback may move the range, so it gets its own variables. It is told of no frame
        // and gets no stop word.
        const int32_t result = callback->ProcessStory(story, &rangeStart, &rangeLength, UIDRef::gNull, nullptr);
        // The sequence is closed whatever the callback answered; a non-zero result does not skip
        // this step.
        CmdUtils::EndCommandSequence(seq);
        *start = rangeStart;
        *length = rangeLength;
        FoundDataTag tag;
        // The search is repeated because the callback may have changed the text and its tags.
        // Without a tag at the new start, the caller gets the range as the callback left it.
        if (FindDataTagAt(story, rangeStart, 0, &tag)) {
            *start = tag.start;
            *length = tag.length;
        }
        return result;
    }

    int16_t SetVarLinkData(const UIDRef& item, void* block) override {
        // The owner is the mode in force at the time of the call, so a link written in one mode is
        // looked for under another owner after the mode changes.
        return SetBlock(item, kAttachedVarLink, block, MergeModuleMode);
    }
    int16_t GetVarLinkData(const UIDRef& item, void** block) override {
        return GetBlock(item, kAttachedVarLink, block, MergeModuleMode);
    }
    int16_t SetVarLinkDataFromText(const UIDRef& item) override { return RemoveVarLinkData(item); }
    int16_t GetVarLinkDataText(void** out) override {
        if (out) *out = nullptr;
        return 1;
    }
    int16_t RemoveVarLinkData(const UIDRef& item) override {
        return RemoveBlock(item, kAttachedVarLink, MergeModuleMode);
    }

    int32_t RunInCommandSequence(const UIDRef& item, FrameWalkCallback* callback,
                                 const PMString* sequenceName) override {
        if (!callback) return 0;
        ICommandSequence* seq = BeginNamed(sequenceName);
        if (!seq) {
            ShowErrorAlertCStr(kMergeSequenceFailed);
            return 0;
        }
        // The callback may put a new reference into its argument. It works on a copy, so the
        // caller's item stays as it was and a replacement is not reported back.
        UIDRef target = item;
        const int32_t result = callback->ProcessFrame(target, nullptr);
        CmdUtils::EndCommandSequence(seq);
        return result;
    }

    int16_t SetSecondaryData(const UIDRef& item, void* block) override {
        return SetBlock(item, kAttachedChartTag, block, MergeModuleMode);
    }
    int16_t GetSecondaryData(const UIDRef& item, void** block) override {
        return GetBlock(item, kAttachedChartTag, block, MergeModuleMode);
    }
    int16_t SetSecondaryDataFromText(const UIDRef& item) override { return RemoveSecondaryData(item); }
    int16_t GetSecondaryDataText(void** out) override {
        if (out) *out = nullptr;
        return 1;
    }
    int16_t RemoveSecondaryData(const UIDRef& item) override {
        return RemoveBlock(item, kAttachedChartTag, MergeModuleMode);
    }

    int16_t ApplyTableDataTag(IPMUnknown* table, const PMString* keys, void* data) override {
        // No data means nothing to put on, which counts as success; the table keeps the attribute
        // it has.
        if (!data) return 0;
        InterfacePtr<ITableAttributes> attributes(table, IID_ITABLEATTRIBUTES);
        if (!attributes || !keys) {
            // The block was handed over with the call, so it must be freed here, where no
            // attribute will take it.
            DisposePtr(data);
            return 1;
        }
        // The block goes to the factory together with the keys; do not use or free it after this
        // line.
        InterfacePtr<IBNXDataTagTableAttr> attr(CreateDataTagTableAttr(keys[0], keys[1], keys[2], keys[3], data));
        if (!attr) return 1;
        return static_cast<int16_t>(attributes->ApplyAttribute(attr.get()));
    }

    int16_t GetTableDataTag(IPMUnknown* table, PMString* keys, void** data) override {
        InterfacePtr<ITableAttrAccess> access(table, IID_ITABLEATTRACCESS);
        if (!access) return 1;
        // A table without the attribute answers 0 just like one that was read, and neither output
        // is written. A caller that must tell the two apart has to set the data pointer to null
        // before the call.
        if (!access->HasAttribute(kBNXDataTagTableAttrBoss)) return 0;
        InterfacePtr<IBNXDataTagTableAttr> attr(static_cast<IBNXDataTagTableAttr*>(
            access->QueryAttribute(kBNXDataTagTableAttrBoss, IID_IBNXDATATAGTABLEATTR)));
        if (!attr) return 1;
        if (keys) {
            keys[0] = attr->GetText1();
            keys[1] = attr->GetText2();
            keys[2] = attr->GetText3();
            keys[3] = attr->GetText4();
        }
        // A copy is handed out because the block belongs to the attribute, which is released when
        // this method returns.
        if (data) *data = attr->CopyData();
        return 0;
    }

    // Clearing replaces the attribute with one that has no block; it does not take the attribute
    // off. A later GetTableDataTag therefore still reads the keys given here, with null data.
    int16_t ClearTableDataTag(ITableAttributes* attributes, const PMString* keys) override {
        if (!keys) return 1;
        InterfacePtr<IBNXDataTagTableAttr> attr(CreateDataTagTableAttr(keys[0], keys[1], keys[2], keys[3], nullptr));
        if (!attr) return 1;
        // A table that accepts no attributes is passed over and still gives 0.
        if (attributes && attributes->AcceptsAttributes()) attributes->ApplyAttribute(attr.get());
        return 0;
    }

    int16_t ClearItemTableDataTag(const UIDRef& item, const PMString* keys) override {
        if (!keys) return 1;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBNXClearTableOverridesCmdBoss));
        InterfacePtr<IBNXClearTableOverridesCmdData> data(cmd, IID_IBNXCLEARTABLEOVERRIDESCMDDATA);
        InterfacePtr<IBNXDataTagTableAttr> attr(CreateDataTagTableAttr(keys[0], keys[1], keys[2], keys[3], nullptr));
        if (!cmd || !data || !attr) return 1;
        AttributeBossList list;
        list.ApplyAttribute(attr.get());
        data->SetAttributeList(list);
        // The attribute list and the item must both be set before the command is processed, since
        // the command reads its work from them.
        cmd->SetItemList(UIDList(item));
        return static_cast<int16_t>(CmdUtils::ProcessCommand(cmd));
    }

    int16_t SetActionFrameData(const UIDRef& item, void* block) override {
        // The owner is fixed at 0 instead of following the current mode, so an action frame is
        // found again whichever mode is in force. Set, get and remove must keep to the same owner.
        return SetBlock(item, kAttachedActionFrame, block, 0);
    }
    int16_t GetActionFrameData(const UIDRef& item, void** block) override {
        // The result is dropped on purpose of the contract: GetBlock nulls the output first, so a
        // null block is what tells the caller that there is none.
        GetBlock(item, kAttachedActionFrame, block, 0);
        return 0;
    }
    int16_t RemoveActionFrameData(const UIDRef& item) override { return RemoveBlock(item, kAttachedActionFrame, 0); }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVDataTagManager, 0x1B9C01);
