// The script property 'BPsd' of page items: the whole tag block of the
// item's bar-code frame tag data as hexadecimal text (two upper-case digits
// per byte). Setting it stores the parsed block through the set-data
// command and marks the item as a bar-code frame exactly when the new block
// holds a definition, so that no frame keeps the mark of a bar code it no
// longer carries.
#include <vector>

#include "CScriptProvider.h"
#include "FourCharCode.h"
#include "HexText.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "frametag/FrameTagData.h"
#include "tags/BarcodeChunk.h"
#include "tags/FrameBarcodeDefinition.h"
#include "tags/QDXMTagStore.h"
#include "tagstore/TagStore.h"

namespace {

constexpr ScriptID kQDXMSlugProperty = MakeFourCharCode("BPsd");

class QDXMFrameSlugScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;

    int32_t HandleRequest(ScriptRequest* request) override {
        if (!request || request->id != kQDXMSlugProperty || request->access == ScriptRequest::kMethod)
            return CScriptProvider::HandleRequest(request);
        if (request->target.kind != ScriptTarget::kPageItem || !request->target.ref.ExistsInDB())
            return kScriptResultFailure;
        const UIDRef item = request->target.ref;
        InterfacePtr<IFrameTagData> tags(InstantiateAs<IFrameTagData>(item, IID_IQDXMFRAMETAGDATA));
        if (!tags) return kScriptResultFailure;
        if (request->access == ScriptRequest::kGet) {
            request->value = host::HexFromBytes(static_cast<const uint8_t*>(tags->GetData()),
                                                tags->GetData() ? static_cast<std::size_t>(tags->GetDataLength()) : 0);
            return kScriptResultSuccess;
        }
        std::vector<uint8_t> block;
        if (!host::BytesFromHex(request->value, &block)) return kScriptResultFailure;
        if (!StoreFrameTagBlock(item, block.data(), static_cast<int32_t>(block.size()))) return kScriptResultFailure;
        const bool holdsDefinition = FindTagStoreRecord(block, kBarcodeChunkKey, nullptr, nullptr);
        ProcessBarcodeAdornmentCommand(item, holdsDefinition);
        return kScriptResultSuccess;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMFrameSlugScriptProvider, 0x169B24);
