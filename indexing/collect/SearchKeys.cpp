/*
 * Asks the merge plug-in over the module bus for search keys and turns the keys it returns into
 * index tags. Both query functions fill a zeroed argument record with pointers to the caller's
 * storage, and SendToPriceMode passes it on through the installed transport or the router.
 * ReadItemSearchKey asks once for an item, while CollectTextSearchKeys repeats its question along
 * the text of a frame. The transport is shared by all queries, so setting it affects each later
 * one.
 */
#include "collect/SearchKeys.h"

#include <cstring>

#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "InterfacePtr.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "memory/Pointers.h"

namespace {

constexpr int32_t kGetItemVarLinkSelector = 591;
constexpr int32_t kFindTextVarLinkSelector = 592;

int32_t RouteToPriceMode(ModuleCallBlock* block) { return CallModule(kCodeVendora, 0, block); }

SearchKeyTransport& InstalledTransport() {
    static SearchKeyTransport transport = nullptr;
    return transport;
}

// -1708 when the merge plug-in did not take the call, else its status.
int16_t SendToPriceMode(ModuleCallBlock& block, const ModuleReplyRecord& reply) {
    SearchKeyTransport transport = InstalledTransport() ? InstalledTransport() : RouteToPriceMode;
    transport(&block);
    // The block result is tested before the reply status: if nobody took the call, the reply still
    // holds its initial zeros, and a status of 0 would read as success.
    return block.result != 0 ? kVarLinkNotAnswered : reply.status;
}

PMString KeyText(const uint8_t* pstr) {
    // Keys are length-prefixed: byte 0 is the count and the text follows. The bytes 3, 'A', 'B',
    // 'C' give "ABC".
    std::string text(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
    return PMString(text.c_str(), PMString::kNoTranslate);
}

IndexTag SearchKeyTag(const uint8_t* key) {
    IndexTag tag;
    tag.level[0] = KeyText(key);
    return tag;
}

// The texts an answer allocated are the caller's to free.
void ReleaseAnswerText(char*& text) {
    if (text) DisposePtr(text);
    text = nullptr;
}

}  // namespace

void SetSearchKeyTransport(SearchKeyTransport transport) { InstalledTransport() = transport; }

int16_t QueryItemVarLink(const UIDRef& item, uint8_t* name, uint8_t* key, char** auxKeys) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    // The argument record takes pointers to non-const data, so the receiver is given a local copy
    // instead of the caller's item.
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[1] = name;
    args.param[2] = key;
    args.param[9] = auxKeys;
    reply.senderCode = kCodeTabulon;
    ModuleCallBlock block{kModulePresetNotHandled, kGetItemVarLinkSelector, &reply, &args};
    return SendToPriceMode(block, reply);
}

int16_t QueryTextVarLink(const UIDRef& item, TextVarLinkQuery& query) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[1] = &query.position;
    args.param[2] = &query.direction;
    args.param[18] = &query.textKind;
    args.param[19] = &query.geometryMode;
    args.param[3] = query.name;
    args.param[4] = query.key;
    args.param[11] = query.auxKeys;
    args.param[12] = query.taggedText;
    args.param[15] = query.tagStart;
    args.param[16] = query.tagEnd;
    reply.senderCode = kCodeTabulon;
    ModuleCallBlock block{kModulePresetNotHandled, kFindTextVarLinkSelector, &reply, &args};
    return SendToPriceMode(block, reply);
}

void ReadItemSearchKey(const UIDRef& item, IndexTagList& tags) {
    // 256 bytes hold the length byte and the 255 characters it can count at most.
    uint8_t name[256] = {};
    uint8_t key[256] = {};
    char* auxKeys = nullptr;
    const int16_t result = QueryItemVarLink(item, name, key, &auxKeys);
    // The text is released before the result is looked at, so an answer that allocates and then
    // reports a failure does not leak.
    ReleaseAnswerText(auxKeys);
    if (result == 0 && key[0] > 0) tags.push_back(SearchKeyTag(key));
}

void CollectTextSearchKeys(const UIDRef& frame, IndexTagList& tags) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() == 0) return;
    InterfacePtr<IMultiColumnTextFrame> text(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), node->GetChildUID(0))));
    if (!text || !text->GetTextModelUID().IsValid() || text->GetTextSpan() <= 0) return;
    // A frame of this host shows one span of its story: its one visible run.
    const int32_t runStart = text->GetTextStart();
    const int32_t runEnd = runStart + text->GetTextSpan();
    int32_t position = runStart;
    while (position < runEnd) {
        uint8_t name[256] = {};
        uint8_t key[256] = {};
        char* auxKeys = nullptr;
        char* taggedText = nullptr;
        // The value -1 lies before any text position, so an answer that leaves tagStart untouched
        // fails the range test below and ends the walk.
        int32_t tagStart = -1, tagEnd = -1;
        TextVarLinkQuery query;
        query.position = position;
        query.name = name;
        query.key = key;
        query.auxKeys = &auxKeys;
        query.taggedText = &taggedText;
        query.tagStart = &tagStart;
        query.tagEnd = &tagEnd;
        const int16_t result = QueryTextVarLink(frame, query);
        ReleaseAnswerText(auxKeys);
        ReleaseAnswerText(taggedText);
        // The answer must lie between the search position and the end of the run. In a run from
        // 100 to 150, a tag found at 160 belongs to text this frame does not show, so the walk
        // stops.
        if (result != 0 || tagStart < position || tagStart >= runEnd) return;
        tags.push_back(SearchKeyTag(key));
        // The next search starts after the tag found; a tag that does not
        // move the position on ends the walk rather than loop.
        if (tagEnd <= position) return;
        // A tag from 110 to 118 makes the next search start at 118.
        position = tagEnd;
    }
}
