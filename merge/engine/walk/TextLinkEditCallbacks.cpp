/*
 * Changes or removes the link data on text runs and page items. The text callbacks that keep a
 * link edit the decoded linkRec; RetagLinkRun encodes it into a temporary block, and
 * ReapplyLinkTag builds a tag from that block and applies it to the run. The frame callback works
 * in two steps: ParseFrameLink notes what the item carries, and ProcessFrameLink writes the key to
 * those places. For a key change SetNewKey has to come before the walk, because the stored key
 * starts out empty.
 */
#include "engine/walk/TextLinkEditCallbacks.h"

#include <cctype>
#include <cstring>

#include "CreateObject.h"
#include "IDataTagTextAttr.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/ChangeKeys.h"

namespace {

// One byte of the field holds the length, so the text may use the rest.
constexpr std::size_t kLinkKeyCapacity = sizeof(dbLinkRec::key) - 1;
// The rule record keeps its key as a length-prefixed text at this byte.
constexpr std::size_t kRuleKeyOffset = 261;

void CopyNewKeyInto(const PStr255 key, dbLinkRec* link) {
    // Cuts a longer key to the field's capacity, so the copy stays inside the record even if the
    // caller did not check the key. The field is zeroed first so that a shorter key leaves no
    // bytes of the old one behind.
    const std::size_t n = key[0] < kLinkKeyCapacity ? key[0] : kLinkKeyCapacity;
    std::memset(link->key, 0, sizeof link->key);
    link->key[0] = static_cast<uint8_t>(n);
    std::memcpy(link->key + 1, key + 1, n);
}

// Takes a full-length key of up to 255 characters, since 255 + 1 bytes just fill the target. A
// null key is stored as an empty one.
void StoreNewKey(const uint8_t* from, PStr255 to) {
    std::memset(to, 0, sizeof(PStr255));
    if (from) std::memcpy(to, from, static_cast<std::size_t>(from[0]) + 1);
}

bool StartsWithSequenceWord(const PStr255 name) {
    static const char kWord[] = "SEQ-";
    if (name[0] < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (std::toupper(name[1 + i]) != kWord[i]) return false;
    return true;
}

}  // namespace

bool KeyFitsLinkRecord(const uint8_t* key) { return key && key[0] <= kLinkKeyCapacity; }

int32_t ReapplyLinkTag(ITextModel* story, IDataTagTextAttr* open, const void* block, int32_t start, int32_t length,
                       const PMString* text, bool newStamp) {
    if (!story || !open || !block) return 1;
    // The size comes from the pointer block itself, so `block` must be the start of one made by
    // the pointer functions, not an address inside it or a plain array.
    const auto size = static_cast<uint32_t>(GetPtrSize(const_cast<void*>(block)));
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + size);
    InterfacePtr<IDataTagTextAttr> tag;
    if (newStamp) {
        // The factory is handed a copy, because the caller still owns `block` and disposes of it
        // after this call.
        void* copy = NewPtr(size);
        if (!copy) return 1;
        std::memcpy(copy, block, size);
        tag = InterfacePtr<IDataTagTextAttr>(CreateDataTagTextAttr(open->GetText(1), open->GetText(2),
                                                                   open->GetText(3), text ? *text : open->GetText(4),
                                                                   copy, MergeModuleMode));
    } else {
        // Keeping the stamp means filling in a new tag by hand: texts 1 to 4 are carried over, the
        // fourth replaced when `text` is given, then the old stamp and the new link bytes.
        tag = InterfacePtr<IDataTagTextAttr>(CreateObject2<IDataTagTextAttr>(GetModeOwnerClassID()));
        if (tag) {
            for (int32_t i = 1; i <= 4; ++i) tag->SetText(i, i == 4 && text ? *text : open->GetText(i));
            tag->SetStamp(open->GetStamp());
            tag->SetData(bytes);
        }
    }
    if (!tag) return 1;
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    return ApplyTextAttributesToLink(story, start, length, list);
}

VNCVChangeKeysTextCallback::VNCVChangeKeysTextCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false) {}

void VNCVChangeKeysTextCallback::SetNewKey(const uint8_t* key) { StoreNewKey(key, newKey); }

int32_t VNCVChangeKeysTextCallback::RetagLinkRun(ITextModel* story, const PMString* text, bool newStamp) {
    void* block = nullptr;
    EngineStatus = EncodeVarLinkRec(&linkRec, &block, EngineStatus);
    if (EngineStatus != 0 || !block) {
        // A block that was allocated before the encoding failed still has to be freed here.
        if (block) DisposePtr(block);
        return 1;
    }
    InterfacePtr<IDataTagTextAttr> open(openLinkAttr, IID_IDATATAGTEXTATTR);
    const int32_t result = ReapplyLinkTag(story, open.get(), block, linkStart, linkLength, text, newStamp);
    DisposePtr(block);
    return result;
}

int16_t VNCVChangeKeysTextCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kPlain);
}

int32_t VNCVChangeKeysTextCallback::ProcessTextLink(ITextModel* story) {
    CopyNewKeyInto(newKey, &linkRec);
    // Passing the empty text replaces the tag's fourth stored text; the characters in the story
    // are not changed.
    const int32_t result = RetagLinkRun(story, &emptyText, true);
    position = linkStart + linkLength;
    return result;
}

VNCVSrchRplcPhTextCallback::VNCVSrchRplcPhTextCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVChangeKeysTextCallback(progress, total, std::move(titleKey)) {}

int32_t VNCVSrchRplcPhTextCallback::ProcessTextLink(ITextModel* story) {
    ApplyPlaceholderReplacements(&linkRec);
    int32_t result = 0;
    // A link needs both a key and a record name to be kept. If the replacements emptied either
    // one, the run is not tagged again: it loses its mark or, without the setting, keeps its old
    // tag unchanged.
    if (linkRec.key[0] != 0 && linkRec.extractionRecord[0] != 0) {
        result = RetagLinkRun(story, nullptr, false);
    } else if (PlaceholderReplacements().removeEmptyLinks) {
        result = RemoveTextAttribute(story, linkStart, linkLength, {GetModeOwnerClassID()});
    }
    // The edits here change attributes, not characters, so the old run length is still right for
    // moving past the link.
    position = linkStart + linkLength;
    return result;
}

VNCVRemoveInfoCallback::VNCVRemoveInfoCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityStoryCallback(progress, total, std::move(titleKey), false) {}

int16_t VNCVRemoveInfoCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    return OpenTextLink(story, attribute, TextLinkTest::kOwnerWordOnly);
}

int32_t VNCVRemoveInfoCallback::ProcessTextLink(ITextModel* story) {
    const int32_t result = RemoveTextAttribute(story, linkStart, linkLength, {GetModeOwnerClassID()});
    position = linkStart + linkLength;
    return result;
}

VNCVChangeKeysFrameCallback::VNCVChangeKeysFrameCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false) {}

void VNCVChangeKeysFrameCallback::SetNewKey(const uint8_t* key) { StoreNewKey(key, newKey); }

// An item is worth processing if it has a link, a rule or a script entry; the three are
// independent, and an item with only a rule still gets its key changed. The findings are kept in
// members for ProcessFrameLink, and the rule block is cleared first because the object is used for
// one item after another.
int16_t VNCVChangeKeysFrameCallback::ParseFrameLink(void* bytes) {
    itemLinked = DecodeFrameLink(bytes) == 1;
    std::memset(ruleBlock, 0, sizeof ruleBlock);
    K2Vector<int32_t> kinds;
    // Despite the name this is a status: 0 means that the rule was found and ruleBlock holds it,
    // -1 that there is none to write back.
    ruleMissing = AskItemRule(&item, ruleBlock, &kinds) == 0 ? 0 : -1;
    PStr255 name = {0};
    const bool hasEntry = ReadScriptItemEntry(&item, name, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
    return itemLinked || ruleMissing == 0 || hasEntry ? 1 : 0;
}

void VNCVChangeKeysFrameCallback::RenameSequenceEntry() {
    PStr255 name = {0};
    void* data = nullptr;
    uint8_t flag = 0;
    int32_t first = 0, second = 18, third = 0;
    if (ReadScriptItemEntry(&item, name, &data, &flag, &first, &second, &third) == 0 &&
        StartsWithSequenceWord(name)) {
        // The prefix takes 4 of the 255 characters a length byte can count, which leaves 251 for
        // the key.
        const std::size_t room = 255 - 4;
        const std::size_t n = newKey[0] < room ? newKey[0] : room;
        // Byte 0 is the length and bytes 1 to 4 are the prefix, kept in its original case, so the
        // key starts at byte 5. A new key "123" gives a length of 4 + 3 = 7.
        std::memset(name + 5, 0, sizeof(PStr255) - 5);
        std::memcpy(name + 5, newKey + 1, n);
        name[0] = static_cast<uint8_t>(4 + n);
        // Writes back the data, flag and numbers just read, so that only the name of the entry
        // changes.
        WriteScriptItemEntry(&item, name, data, flag, first, second, third);
    }
    // The entry's data is freed here whether or not the name matched, so it must not be freed in
    // the branch above.
    if (data) DisposePtr(data);
}

int16_t VNCVChangeKeysFrameCallback::ProcessFrameLink() {
    CopyNewKeyInto(newKey, &linkRec);
    RenameSequenceEntry();
    // The record is encoded only for an item whose link was decoded; otherwise an item with just a
    // rule or an entry would be given a link.
    if (itemLinked) {
        void* block = nullptr;
        EngineStatus = EncodeVarLinkRec(&linkRec, &block, EngineStatus);
        if (EngineStatus != 0 || !block) {
            if (block) DisposePtr(block);
            return 0;
        }
        SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode);  // consumed
    }
    if (ruleMissing == 0) {
        // The rule takes the full stored key with its length byte, not the copy cut to the link's
        // capacity.
        std::memcpy(ruleBlock + kRuleKeyOffset, newKey, sizeof(PStr255));
        if (StoreItemRule(&item, ruleBlock) != 0) EngineStatus = 335;
    }
    return 0;
}
