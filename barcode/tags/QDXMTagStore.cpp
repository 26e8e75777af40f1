/*
 * Keeps keyed chunks inside the single tag block that a page item carries in its frame tag data. A
 * read copies that block into a vector, looks the key up there and hands the caller a new pointer
 * block. A write makes the same copy, edits it in memory and then replaces the item's whole block
 * through the set-data command, so changing one chunk rewrites the others with it. Both directions
 * answer 0 for another mode or an item without the interface.
 */
#include "tags/QDXMTagStore.h"

#include <cstring>
#include <vector>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QDXMIDs.h"
#include "UIDList.h"
#include "frametag/FrameTagData.h"
#include "memory/Pointers.h"
#include "settings/QDXMPrefs.h"
#include "tagstore/TagStore.h"

namespace {

std::vector<uint8_t> BlockBytes(const void* block, int32_t size) {
    if (!block || size <= 0) return {};
    const auto* bytes = static_cast<const uint8_t*>(block);
    return std::vector<uint8_t>(bytes, bytes + size);
}

void* NewBlockOf(const uint8_t* bytes, std::size_t size) {
    void* block = NewPtr(static_cast<uint32_t>(size));
    if (block && size) std::memcpy(block, bytes, size);
    return block;
}

struct FreesBlock {
    void* block;
    ~FreesBlock() {
        if (block) DisposePtr(block);
    }
};

}  // namespace

int16_t FindTagChunk(const void* store, int32_t size, uint32_t key, void** data, int32_t* length) {
    if (data) *data = nullptr;
    const std::vector<uint8_t> block = BlockBytes(store, size);
    std::size_t offset = 0;
    uint32_t found = 0;
    if (!FindTagStoreRecord(block, key, &offset, &found)) return 0;
    if (data && found > 0) {
        *data = NewBlockOf(block.data() + offset, found);
        if (!*data) return 0;
    }
    // Reached for an empty chunk too, which answers 1 with null data and length 0. When the answer
    // is 0, `length` is not written, so callers must test the return value first.
    if (length) *length = static_cast<int32_t>(found);
    return 1;
}

int16_t GetFrameTagChunk(const UIDRef& item, int16_t mode, uint32_t key, void** data, int32_t* length) {
    if (data) *data = nullptr;
    if (mode != kQDXMItemTagStore) return 0;
    InterfacePtr<IFrameTagData> tags(InstantiateAs<IFrameTagData>(item, IID_IQDXMFRAMETAGDATA));
    if (!tags) return 0;
    return FindTagChunk(tags->GetData(), tags->GetDataLength(), key, data, length);
}

int16_t StoreFrameTagBlock(const UIDRef& item, const void* block, int32_t size) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQDXMFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> own(cmd, IID_IQDXMFRAMETAGDATA);
    if (!cmd || !own) return 0;
    void* copy = nullptr;
    if (block) {
        copy = NewBlockOf(static_cast<const uint8_t*>(block), static_cast<std::size_t>(size));
        if (!copy) return 0;
    }
    own->SetAll(PMString(kQDXMProductWord, PMString::kNoTranslate), PMString(), PMString(), PMString(), 0, copy);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd) == kSuccess ? 1 : 0;
}

int16_t SetFrameTagChunk(const UIDRef& item, int16_t mode, uint32_t key, void* data, int32_t length) {
    // Stands before the first return so that a refused mode or length frees the block as well.
    FreesBlock owned{data};
    if (mode != kQDXMItemTagStore || length < 0) return 0;
    InterfacePtr<IFrameTagData> tags(InstantiateAs<IFrameTagData>(item, IID_IQDXMFRAMETAGDATA));
    if (!tags) return 0;
    std::vector<uint8_t> store = BlockBytes(tags->GetData(), tags->GetDataLength());
    // The flag tells a missing block from an empty one, which both arrive here as an empty vector.
    // Null data passes 0 whatever `length` says.
    if (!UpdateTagStore(&store, tags->GetData() != nullptr, key, static_cast<const uint8_t*>(data),
                        data ? static_cast<uint32_t>(length) : 0, nullptr))
        return 0;
    return StoreFrameTagBlock(item, store.data(), static_cast<int32_t>(store.size()));
}
