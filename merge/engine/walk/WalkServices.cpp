/*
 * Services that document walks and their callers draw on: a text attached to an item, a search for
 * a named object, list and rule texts, new spreads, tag record copies and the owner of a text
 * part. They are mostly independent of each other. The exception is the sort names, kept in one
 * static object: ParseSarnetSortSpec fills them once and then declines new specs until
 * ClearSarnetSortNames empties them. Status conventions differ between functions, so check each
 * one's answers before combining them.
 */
#include "engine/walk/WalkServices.h"

#include <algorithm>
#include <cstring>

#include "CmdUtils.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IDocument.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "K2Vector.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/out/RuleInfoBlock.h"
#include "engine/walk/VNCVNamedObjectCallback.h"
#include "engine/walk/sarnet/SarnetChartFrames.h"
#include "engine/walk/sarnet/SarnetSortLists.h"
#include "ILayoutUtils.h"
#include "ISession.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// Written byte by byte, so the stored order does not depend on the processor: 1 becomes 00 00 00
// 01. GetBig32 is the inverse.
void PutBig32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t GetBig32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

void AppendByte(PStr255 text, unsigned char c) {
    // At 255 the length byte is full and would wrap to 0, so further characters are dropped.
    if (text[0] < 255) text[++text[0]] = c;
}

}  // namespace

int16_t SetItemAttachedText(const UIDRef* item, const unsigned char* text) {
    if (!item) return 1;
    // Null and empty text both mean removal. The attachment call reports success as 1, which is
    // turned into this function's 0.
    if (!text || text[0] == 0)
        return SetItemAttachedData(*item, kItemLevel, kAttachedNamedObject, nullptr, 0, MergeModuleMode) == 1 ? 0 : 1;
    auto* block = static_cast<uint8_t*>(NewPtrClear(kAttachedTextBlockSize));
    if (!block) return 1;
    PutBig32(block, 1);
    // Copies the length byte along with the text: "Map" gives 00 00 00 01 03 and the three
    // letters, and the rest stays zero from NewPtrClear.
    std::memcpy(block + 4, text, std::size_t{text[0]} + 1);
    return SetItemAttachedData(*item, kItemLevel, kAttachedNamedObject, block, kAttachedTextBlockSize,
                               MergeModuleMode) == 1
               ? 0
               : 1;
}

int16_t GetItemAttachedText(const UIDRef* item, PStr255 text) {
    if (!item || !text) return 1;
    // An item without the attachment answers 0 with this empty text, so 0 alone does not mean that
    // a text was found.
    text[0] = 0;
    void* block = nullptr;
    int32_t length = 0;
    if (GetItemAttachedData(*item, kItemLevel, kAttachedNamedObject, &block, &length, MergeModuleMode) != 1 || !block)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(block);
    // Five bytes are the least a block needs: the leading word and the length byte. The stored
    // length is cut to what follows them, so a block of 12 bytes that claims 10 characters yields
    // 7.
    if (length >= 5 && GetBig32(bytes) == 1) {
        const int32_t n = std::min<int32_t>(bytes[4], length - 5);
        text[0] = static_cast<unsigned char>(n);
        std::memcpy(text + 1, bytes + 5, static_cast<std::size_t>(n));
    }
    // The fetched block belongs to this function, and is released even when its content was not
    // accepted.
    DisposePtr(block);
    return 0;
}

int32_t FindNamedObject(const UIDRef* document, const unsigned char* name, const int32_t* page, UIDRef* found) {
    // Cleared before the other checks, so a failed call does not leave an earlier object in the
    // caller's variable.
    if (found) *found = UIDRef::gNull;
    if (!document || !name || !found) return 1;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(*document));
    if (!doc) return 1;
    VNCVNamedObjectCallback callback(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    // Serves as both ends of the page range; a null page passes 0 for both.
    const int32_t onPage = page ? *page : 0;
    int16_t stop = 0;
    const int32_t result =
        WalkDocument(doc, &callback, nullptr, onPage, onPage, 0, 0, 0, nullptr, nullptr, &stop, 0);
    *found = callback.Found();
    return result;
}

// Appends to what text already holds. The bytes 01 41 02 42 43 add "A, BC". The block must come
// from the pointer allocator, because its size is read with GetPtrSize.
int16_t JoinPStringList(const void* block, PMString& text) {
    if (!block) return -1;
    const auto* bytes = static_cast<const uint8_t*>(block);
    const int32_t size = GetPtrSize(const_cast<void*>(block));
    bool first = true;
    for (int32_t at = 0; at < size;) {
        const int32_t length = bytes[at];
        // An entry that would run past the block ends the list; the entries before it stay in the
        // text and the answer is still 0.
        if (at + 1 + length > size) break;
        if (!first) text.Append(PMString(", ", PMString::kNoTranslate));
        PMString part;
        part.SetPlatformString(std::string_view(reinterpret_cast<const char*>(bytes + at + 1), length));
        text.Append(part);
        first = false;
        at += 1 + length;
    }
    text.SetTranslatable(false);
    return 0;
}

int32_t AppendSpread(IDocument* document, UIDRef* firstPage, UIDRef* spread) {
    if (!document) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSpreadAfterLastCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(::GetUIDRef(document)));
    const int32_t error = CmdUtils::ProcessCommand(cmd);
    if (error != 0) return error;
    // After processing, the command's item list is read for the new spread instead of the document
    // put in above.
    if (cmd->GetItemList().IsEmpty()) return 1;
    const UIDRef made = cmd->GetItemList().GetRef(0);
    InterfacePtr<ISpread> newSpread(InstantiateAs<ISpread>(made));
    if (!newSpread || newSpread->GetNumPages() < 1) return 1;
    // Both outputs are optional and are written only after every check has passed, so a failure
    // leaves them as they were.
    if (spread) *spread = made;
    if (firstPage) *firstPage = UIDRef(made.GetDataBase(), newSpread->GetNthPageUID(0));
    return 0;
}

// A nonzero status passes straight through without copying or freeing. On any failure the source
// stays with the caller, even when freeSource is set.
int16_t CopySarnetTagRec(void* source, int16_t freeSource, void* destination, int16_t status) {
    if (status != 0) return status;
    if (!source || !destination) return 1;
    std::memcpy(destination, source, kSarnetTagRecSize);
    if (freeSource) DisposePtr(source);
    return 0;
}

int16_t CloneSarnetTagRec(const void* source, void** out, int16_t status) {
    if (status != 0) return status;
    if (!source || !out) return 1;
    *out = NewPtr(kSarnetTagRecSize);
    // The caller's pointer is null here. On success the new block is the caller's to dispose of.
    if (!*out) return 312;
    std::memcpy(*out, source, kSarnetTagRecSize);
    return 0;
}

SarnetSortNames& SarnetSort() {
    static SarnetSortNames names{};
    return names;
}

// The frame order's count is what tells a sort done; the number pairs of
// earlier walks stay.
void ClearSarnetSortNames() {
    SarnetSort() = SarnetSortNames{};
    SarnetLists().sarnetFrameOrder.clear();
}

// Splits a spec into a key and a comma-separated group list. Text before the first p is the key;
// what lies between p and g is ignored. "2p3g1_04.x" gives key "2" and groups "1,4": the
// underscore becomes a comma, the 0 after it is dropped, and the point ends the parse.
int16_t ParseSarnetSortSpec(const unsigned char* spec, int16_t quiet, int16_t* result, IDocument* document) {
    SarnetSortNames& names = SarnetSort();
    if (result) *result = 1;
    // Only when both names are set is the spec ignored; with one of them empty it is parsed again
    // and both are replaced.
    if (names.key[0] != 0 && names.groups[0] != 0) return 1;
    PStr255 key{}, groups{};
    if (spec) {
        bool afterP = false, inGroups = false;
        for (int i = 1; i <= spec[0]; ++i) {
            const unsigned char c = spec[i];
            if (c == '-' || c == '.') break;
            if (c == ' ') continue;
            if (!afterP) {
                if (c == 'p' || c == 'P')
                    afterP = true;
                else
                    AppendByte(key, c);
                continue;
            }
            if (!inGroups) {
                inGroups = c == 'g' || c == 'G';
                continue;
            }
            if (c == '_') {
                AppendByte(groups, ',');
            } else if (c == '0') {
                // Drops zeros that lead a group number but keeps inner ones, so "010" becomes
                // "10".
                if (groups[0] != 0 && groups[groups[0]] != ',') AppendByte(groups, c);
            } else {
                AppendByte(groups, c);
            }
        }
    }
    if (!quiet && SarnetSetupDialogs()) {
        // Declared outside the inner block so that the front document is still held when its page
        // names are read.
        InterfacePtr<IDocument> front;
        if (!document) {
            InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
            if (layout) front.reset(layout->GetFrontDocument());
        }
        PStr255 pages{};
        GetDocumentPageNames(document ? document : front.get(), pages);
        // An answer of 0 leaves the stored names unchanged and sets result to 0; any other goes on
        // to store key and groups.
        if (SarnetSetupDialogs()(key, groups, pages) == 0) {
            if (result) *result = 0;
            return 0;
        }
    }
    // Reached in quiet mode too. A null spec stores two empty names there, which does not block a
    // later call.
    std::memcpy(names.key, key, sizeof key);
    std::memcpy(names.groups, groups, sizeof groups);
    return 1;
}

namespace {

// A length-prefixed text of the rule block, cut to the room of its field.
void CopyRuleText(PStr255 out, const uint8_t* field, std::size_t room) {
    if (!out) return;
    // The length byte takes one place of the field, so a field of 32 bytes yields at most 31
    // characters even if its length byte says more.
    const std::size_t length = std::min<std::size_t>(field[0], room - 1);
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, field + 1, length);
}

}  // namespace

int16_t GetItemRuleInfo(const UIDRef* item, PStr255 name, PStr255 value, PStr255 criteria, int32_t* spreadIndex,
                        int32_t* unitNumber) {
    // Zeroed, so fields that AskItemRule does not fill come out as empty texts; the copies below
    // run whatever its status is.
    RuleInfoBlock info{};
    K2Vector<int32_t> kinds;
    const int16_t status = AskItemRule(item, &info, &kinds);
    CopyRuleText(name, info.ruleName, sizeof info.ruleName);
    CopyRuleText(value, info.ruleValue, sizeof info.ruleValue);
    CopyRuleText(criteria, info.criteriaName, sizeof info.criteriaName);
    int32_t pageIndex = -1;
    int32_t spread = -1;
    if (item) GetItemLinkInfo(*item, &pageIndex, &spread, nullptr, nullptr, 1, 1, 1, nullptr);
    if (spreadIndex) *spreadIndex = spread;
    // Turns the index counted from 0 into a number counted from 1: index 0 gives 1, and the preset
    // -1 gives 0 for no page.
    if (unitNumber) *unitNumber = pageIndex + 1;
    return status;
}

namespace {

// The text parts of a text frame: its multi-column text item and columns.
bool IsTextItem(const ClassID& cls) { return cls == kMultiColumnItemBoss || cls == kFrameItemBoss; }

// Deep enough for any nesting the layout allows; ends a broken chain.
constexpr int kMaxOwnerSteps = 64;

}  // namespace

// Climbs from a text part to the page item that holds it: from a column to its multi-column item
// and on to the first node of another class, which is the owner. The owner must not be the same
// object as item, since it is cleared before item is read.
void GetOwningItem(UIDRef* owner, const UIDRef& item) {
    if (!owner) return;
    *owner = UIDRef::gNull;
    IDataBase* db = item.GetDataBase();
    // An invalid item or one whose UID has no class leaves the owner null, unlike a climb that
    // fails later, which gives the item itself.
    if (!db || !item.GetUID().IsValid() || !db->GetClass(item.GetUID()).IsValid()) return;
    UID uid = item.GetUID();
    for (int step = 0; step < kMaxOwnerSteps; ++step) {
        const ClassID cls = db->GetClass(uid);
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, uid)));
        if (!cls.IsValid() || !node) break;
        UID next;
        if (cls == kInlineBoss) {
            // An inline is left downwards, through its first child, because the page item sits
            // below it; text parts go up to their parent.
            next = node->GetChildUID(0);
        } else if (IsTextItem(cls)) {
            next = node->GetParentUID();
        } else {
            *owner = UIDRef(db, uid);
            return;
        }
        if (!next.IsValid()) break;
        uid = next;
    }
    // No page item above: the item stands for itself.
    *owner = item;
}
