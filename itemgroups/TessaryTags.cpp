/*
 * Reads and writes keyed byte chunks on page items and documents. The chunks of one item or
 * document share a single byte block, so a write reads the whole block, changes one record in a
 * vector copy and stores the whole block again. Items are written through a command, documents by
 * setting the block on their preferences. The 'TYsd' script property skips the keys: it exchanges
 * an item's whole block as text, and writes through the same command.
 */
#include "TessaryTags.h"

#include <cstring>
#include <new>

#include "CScriptProvider.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HexText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryIDs.h"
#include "frametag/FrameTagData.h"
#include "memory/Pointers.h"
#include "tagstore/TagStore.h"

namespace {

// A function-local static, so the reference given to the command's base class is still valid after
// the constructor returns.
const FrameTagIDs& TessaryFrameTagIDs() {
    static const FrameTagIDs ids{IID_ITESSARYFRAMETAGDATA, kTessaryFrameTagChange,
                                 "0x129a00kTessaryFrameTagSetDataCmdKey"};
    return ids;
}



// Uses just the database of the reference: from its root to the document and on to the workspace,
// where the preferences sit. An item's reference therefore works as well as the document's. The
// callers own the result and hold it in an InterfacePtr.
IDocPrefsData* QueryTessaryDocPrefs(const UIDRef& ref) {
    IDataBase* db = ref.GetDataBase();
    if (!db) return nullptr;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    if (!document) return nullptr;
    const UIDRef workspace = document->GetDocWorkSpace();
    return static_cast<IDocPrefsData*>(db->Instantiate(workspace.GetUID(), IID_ITESSARYDOCPREFS));
}

// Null and a size of 0 or less both give an empty vector. A caller that must tell a missing block
// from an empty one has to test the pointer first.
std::vector<uint8_t> TessaryBytesOfBlock(const void* block, int32_t size) {
    if (!block || size <= 0) return {};
    const auto* p = static_cast<const uint8_t*>(block);
    return std::vector<uint8_t>(p, p + size);
}

// The reverse of TessaryBytesOfBlock. The block belongs to the caller; null means that NewPtr gave
// no memory.
void* TessaryPointerBlockOf(const std::vector<uint8_t>& bytes) {
    void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
    if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Adds nothing to its base; as a class of its own it can be registered under Tessary's
// implementation ID at the end.
class TessaryFrameTagData : public FrameTagData {
public:
    using FrameTagData::FrameTagData;
};

class TessaryFrameTagDataPersist : public FrameTagDataPersist {
public:
    using FrameTagDataPersist::FrameTagDataPersist;
};

class TessaryFrameTagSetDataCmd : public FrameTagSetDataCmd {
public:
    explicit TessaryFrameTagSetDataCmd(IPMUnknown* boss) : FrameTagSetDataCmd(boss, TessaryFrameTagIDs()) {}
};

class TessaryDocPrefs : public DocPrefsData {
public:
    using DocPrefsData::DocPrefsData;
};

// The application-preferences instance of the pattern: registered so the
// host's preferences carry it, never filled (the settings live in the
// preferences file).
class TessaryAppPrefs : public AppPrefsData {
public:
    using AppPrefsData::AppPrefsData;
};

// 'TYsd': the item's frame tag data as hexadecimal text.
class TessaryFrameSlugScriptProvider : public CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    int32_t HandleRequest(ScriptRequest* request) override {
        // Other properties go to the base class, so this provider answers for one property alone.
        if (request->id != MakeFourCharCode("TYsd")) return CScriptProvider::HandleRequest(request);
        const UIDRef item = request->target.ref;
        if (request->target.kind != ScriptTarget::kPageItem || !item.GetDataBase()) return kScriptResultFailure;
        InterfacePtr<IFrameTagData> data(
            static_cast<IFrameTagData*>(item.GetDataBase()->Instantiate(item.GetUID(), IID_ITESSARYFRAMETAGDATA)));
        if (!data) return kScriptResultFailure;
        if (request->access == ScriptRequest::kGet) {
            // An item without a block yields no bytes and still counts as a success.
            request->value = host::HexFromBytes(TessaryBytesOfBlock(data->GetData(), data->GetDataLength()));
            return kScriptResultSuccess;
        }
        if (request->access != ScriptRequest::kSet) return kScriptResultFailure;
        // Decoded into a copy: the item's own block changes only through the
        // command, so a failure leaves it as it was.
        std::vector<uint8_t> block;
        if (!host::BytesFromHex(request->value, &block)) return kScriptResultFailure;
        // The decoded bytes replace the whole block with its tags, not a single chunk.
        return SetTessaryTagBlock(item, block);
    }
};

}  // namespace

bool ReadTessaryTagBlock(const UIDRef& ref, int16_t level, std::vector<uint8_t>* block) {
    block->clear();
    IDataBase* db = ref.GetDataBase();
    if (!db) return false;
    if (level == kTessaryDocumentLevel) {
        InterfacePtr<IDocPrefsData> prefs(QueryTessaryDocPrefs(ref));
        // A negative size means there is no block. A size of 0 is a block that is empty: the
        // function then returns true with an empty vector.
        if (!prefs || prefs->GetBlockSize() < 0) return false;
        void* copy = prefs->CopyBlock();
        *block = TessaryBytesOfBlock(copy, prefs->GetBlockSize());
        // CopyBlock hands over a block of its own; the vector has its bytes by now.
        if (copy) DisposePtr(copy);
        return true;
    }
    InterfacePtr<IFrameTagData> data(
        static_cast<IFrameTagData*>(db->Instantiate(ref.GetUID(), IID_ITESSARYFRAMETAGDATA)));
    if (!data || !data->GetData()) return false;
    *block = TessaryBytesOfBlock(data->GetData(), data->GetDataLength());
    return true;
}

void* ReadTessaryTagChunk(const UIDRef& ref, int16_t level, uint32_t key, int32_t* length) {
    // Cleared first, so each return of null comes with a length of 0.
    if (length) *length = 0;
    // The vectors throw when memory runs out while NewPtr returns null; the catch turns both into
    // the same null result.
    try {
        std::vector<uint8_t> store;
        if (!ReadTessaryTagBlock(ref, level, &store)) return nullptr;
        std::size_t offset = 0;
        uint32_t size = 0;
        if (!FindTagStoreRecord(store, key, &offset, &size)) return nullptr;
        // Offset and size bound the record's data alone: offset 16 and size 12 copy bytes 16 to
        // 27.
        void* copy = TessaryPointerBlockOf(std::vector<uint8_t>(store.begin() + offset, store.begin() + offset + size));
        if (copy && length) *length = static_cast<int32_t>(size);
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t SetTessaryTagBlock(const UIDRef& item, const std::vector<uint8_t>& block) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTessaryFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> cmdData(cmd, IID_ITESSARYFRAMETAGDATA);
    if (!cmd || !cmdData) return kFailure;
    // An empty vector goes to the command as a null block. The next line separates that from a
    // failed allocation, which would otherwise reach the command as a request for an empty block.
    void* copy = block.empty() ? nullptr : TessaryPointerBlockOf(block);
    if (!block.empty() && !copy) return kFailure;
    cmdData->SetAll(PMString("Tessary", PMString::kNoTranslate), PMString(), PMString(), PMString(), 0, copy);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

int32_t WriteTessaryTagChunk(const UIDRef& ref, int16_t level, uint32_t key, void* data, int32_t length) {
    int32_t result = kFailure;
    // Null data means removal, so its length isn't looked at. Otherwise the length may not exceed
    // the block: with 12 bytes allocated, 0 to 12 pass, while -1 and 13 fail.
    if (!data || (length >= 0 && length <= GetPtrSize(data))) {
        try {
            std::vector<uint8_t> store;
            // False here isn't an error: it tells UpdateTagStore that there is no store yet.
            const bool present = ReadTessaryTagBlock(ref, level, &store);
            if (UpdateTagStore(&store, present, key, static_cast<const uint8_t*>(data),
                                     data ? static_cast<uint32_t>(length) : 0, nullptr)) {
                if (level == kTessaryItemLevel) {
                    result = SetTessaryTagBlock(ref, store);
                } else if (InterfacePtr<IDocPrefsData> prefs{QueryTessaryDocPrefs(ref)}) {
                    void* copy = TessaryPointerBlockOf(store);
                    if (copy) {
                        prefs->SetBlock(copy);
                        DisposePtr(copy);
                        result = kSuccess;
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            result = kFailure;
        }
    }
    // Reached on success, on a refused length and after bad_alloc alike. The caller has given the
    // pointer away and must not use or free it after this call.
    if (data) DisposePtr(data);
    return result;
}

REGISTER_PERSISTENT_IMPLEMENTATION(TessaryAppPrefs, kTessaryPrefix + 0x06);
REGISTER_PERSISTENT_IMPLEMENTATION(TessaryDocPrefs, kTessaryPrefix + 0x09);
REGISTER_IMPLEMENTATION(TessaryFrameTagData, kTessaryPrefix + 0x0A);
REGISTER_PERSISTENT_IMPLEMENTATION(TessaryFrameTagDataPersist, kTessaryPrefix + 0x0B);
REGISTER_IMPLEMENTATION(TessaryFrameTagSetDataCmd, kTessaryPrefix + 0x0C);
REGISTER_IMPLEMENTATION(TessaryFrameSlugScriptProvider, kTessaryPrefix + 0x23);
