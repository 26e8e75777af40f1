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

int16_t SendToPriceMode(ModuleCallBlock& block) {
    SearchKeyTransport transport = InstalledTransport() ? InstalledTransport() : RouteToPriceMode;
    transport(&block);
    return static_cast<int16_t>(block.result);
}

PMString KeyText(const uint8_t* pstr) {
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

void ReadItemSearchKey(const UIDRef& item, IndexTagList& tags) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    UIDRef ref = item;
    uint8_t key[256] = {};
    char* auxKeys = nullptr;
    args.param[0] = &ref;
    args.param[2] = key;
    args.param[9] = &auxKeys;
    ModuleCallBlock block{kModulePresetNotHandled, kGetItemVarLinkSelector, &reply, &args};
    const int16_t result = SendToPriceMode(block);
    ReleaseAnswerText(auxKeys);
    if (result == 0 && reply.status == 0 && key[0] > 0) tags.push_back(SearchKeyTag(key));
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
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        UIDRef ref = frame;
        uint8_t backwards = 0, whichText = 0;
        int32_t geometryMode = 0, tagStart = -1, tagEnd = -1;
        uint8_t key[256] = {};
        char* auxKeys = nullptr;
        char* taggedText = nullptr;
        args.param[0] = &ref;
        args.param[1] = &position;
        args.param[2] = &backwards;
        args.param[18] = &whichText;
        args.param[19] = &geometryMode;
        args.param[4] = key;
        args.param[11] = &auxKeys;
        args.param[12] = &taggedText;
        args.param[15] = &tagStart;
        args.param[16] = &tagEnd;
        ModuleCallBlock block{kModulePresetNotHandled, kFindTextVarLinkSelector, &reply, &args};
        const int16_t result = SendToPriceMode(block);
        ReleaseAnswerText(auxKeys);
        ReleaseAnswerText(taggedText);
        if (result != 0 || reply.status != 0 || tagStart < position || tagStart >= runEnd) return;
        tags.push_back(SearchKeyTag(key));
        // The next search starts after the tag found; a tag that does not
        // move the position on ends the walk rather than loop.
        if (tagEnd <= position) return;
        position = tagEnd;
    }
}
