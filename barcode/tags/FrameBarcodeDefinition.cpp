/*
 * Joins the chunk codec to the tag store of a frame. Reading fetches the chunk, decodes it and
 * frees the buffer; storing encodes a new chunk, saves it and then adds the adornment; removing
 * undoes both. The tag data alone decides whether a frame has a definition, as the adornment is
 * never consulted.
 */
#include "tags/FrameBarcodeDefinition.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "QDXMIDs.h"
#include "UIDList.h"
#include "memory/Pointers.h"
#include "tags/BarcodeChunk.h"
#include "tags/QDXMTagStore.h"

int16_t ReadFrameBarcodeDefinition(const UIDRef& frame, BarcodeDefinition* definition, int32_t* version) {
    void* chunk = nullptr;
    int32_t length = 0;
    if (!GetFrameTagChunk(frame, kQDXMItemTagStore, kBarcodeChunkKey, &chunk, &length)) return 1;
    // A null chunk is passed with size 0, which the decoder refuses.
    const bool read = DecodeBarcodeChunk(static_cast<const uint8_t*>(chunk), chunk ? static_cast<std::size_t>(length) : 0,
                                         definition, version);
    // The buffer is released here whether or not decoding succeeded; the definition is a copy and
    // does not point into it.
    if (chunk) DisposePtr(chunk);
    return read ? 0 : 1;
}

bool HasFrameBarcodeDefinition(const UIDRef& frame) { return ReadFrameBarcodeDefinition(frame, nullptr) == 0; }

int32_t ProcessBarcodeAdornmentCommand(const UIDRef& item, bool add) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(add ? kAddAdornmentCmdBoss : kRemoveAdornmentCmdBoss));
    InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
    if (!cmd || !data) return kFailure;
    // One command class serves both directions: the boss chosen above decides whether this
    // adornment is added or removed.
    data->Set(kQDXMFrameTagAdornmentBoss);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

int16_t StoreFrameBarcodeDefinition(const UIDRef& frame, const BarcodeDefinition& definition) {
    void* chunk = NewPtr(static_cast<uint32_t>(kBarcodeChunkSize));
    if (!chunk) return 1;
    EncodeBarcodeChunk(definition, static_cast<uint8_t*>(chunk));
    if (!SetFrameTagChunk(frame, kQDXMItemTagStore, kBarcodeChunkKey, chunk, static_cast<int32_t>(kBarcodeChunkSize)))
        return 1;
    // Runs only after the chunk is stored, so a failed write adds no mark. The command's result is
    // not passed on: 0 means that the chunk was stored.
    ProcessBarcodeAdornmentCommand(frame, true);
    return 0;
}

void RemoveFrameBarcodeDefinition(const UIDRef& frame) {
    if (!frame.ExistsInDB()) return;
    SetFrameTagChunk(frame, kQDXMItemTagStore, kBarcodeChunkKey, nullptr, 0);
    ProcessBarcodeAdornmentCommand(frame, false);
}
