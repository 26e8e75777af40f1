/*
 * Reads and writes keyed chunks inside the one byte block that an item's frame tag data holds.
 * Both directions work on a copy of the block, and a write sends the changed copy back through a
 * command, so a failure before that command leaves the item as it was.
 */
#include "items/PruvoTagStore.h"

#include <cstring>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "PruvoIDs.h"
#include "UIDList.h"
#include "memory/Pointers.h"
#include "tagstore/TagStore.h"

namespace {

// A null pointer or a length of zero or less gives an empty vector, so no range is ever built from
// them.
std::vector<uint8_t> PruvoBlockBytes(const IFrameTagData* tags) {
    const auto* bytes = static_cast<const uint8_t*>(tags->GetData());
    const int32_t size = tags->GetDataLength();
    if (!bytes || size <= 0) return {};
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

int16_t ReadPruvoTagChunk(const UIDRef& item, PruvoTagKey key, std::vector<uint8_t>* data) {
    InterfacePtr<IFrameTagData> tags(InstantiateAs<IFrameTagData>(item, IID_IPRUVOFRAMETAGDATA));
    if (!tags) return 0;
    const std::vector<uint8_t> block = PruvoBlockBytes(tags.get());
    std::size_t offset = 0;
    uint32_t length = 0;
    if (!FindTagStoreRecord(block, static_cast<uint32_t>(key), &offset, &length)) return 0;
    // A null `data` turns the call into a test for the key alone.
    if (data) data->assign(block.begin() + static_cast<std::ptrdiff_t>(offset),
                           block.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return 1;
}

int16_t WritePruvoTagChunk(const UIDRef& item, PruvoTagKey key, const std::vector<uint8_t>& data) {
    InterfacePtr<IFrameTagData> tags(InstantiateAs<IFrameTagData>(item, IID_IPRUVOFRAMETAGDATA));
    if (!tags) return 0;
    std::vector<uint8_t> block = PruvoBlockBytes(tags.get());
    // The second argument tells a missing block from one that is present but empty, since both
    // arrive here as an empty vector.
    if (!UpdateTagStore(&block, tags->GetData() != nullptr, static_cast<uint32_t>(key), data.data(),
                        static_cast<uint32_t>(data.size()), nullptr))
        return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPruvoFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> own(cmd, IID_IPRUVOFRAMETAGDATA);
    if (!cmd || !own) return 0;
    // The command data gets its own allocation, because the vector's memory goes away when this
    // function returns.
    void* copy = NewPtr(static_cast<uint32_t>(block.size()));
    if (!copy) return 0;
    std::memcpy(copy, block.data(), block.size());
    own->SetAll(PMString(kPruvoProductWord, PMString::kNoTranslate), PMString(), PMString(), PMString(), 0, copy);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd) == kSuccess ? 1 : 0;
}
