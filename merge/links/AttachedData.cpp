/*
 * Keeps keyed records in one flat block per store, so each read or write handles the whole block.
 * A read fetches the block, checks that it is sound and copies one record out. A write edits a
 * copy of the block, then hands it back whole, through a command for page items and through the
 * setter for documents. The carried definition and the settings record are built on the same get
 * and set pair under fixed keys, adding only handle copying and byte-order conversion.
 */
#include "links/AttachedData.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "CmdUtils.h"
#include "HostConstants.h"
#include "IDocument.h"
#include "IDocumentStore.h"
#include "IOlderDocumentStore.h"
#include "IPageItemStore.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "memory/Pointers.h"
#include "memory/Bytes.h"

namespace {

constexpr std::size_t kHeaderSize = sizeof(PageItemTagStoreHeader);
constexpr std::size_t kRecordHeaderSize = sizeof(PageItemTagRecordHeader);
constexpr int32_t kDocumentSettingsSize = static_cast<int32_t>(sizeof(DocumentSettingsRecord));

// Calls `visit(offset, key, length)` for each record of a sound block until
// it answers true; false when the walk ended without that.
template <class Visit>
bool WalkRecords(const std::vector<uint8_t>& block, Visit visit) {
    std::size_t at = kHeaderSize;
    while (at < block.size()) {
        // No bounds are tested in this loop; it relies on IsSoundTagStore having accepted the
        // block, otherwise these reads could run past its end.
        const uint32_t length = ReadBig32(&block[at]);
        if (visit(at, ReadBig32(&block[at + 4]), length)) return true;
        // Steps over the record header and its data: a record at 8 with 4 data bytes puts the next
        // one at 8 + 8 + 4 = 20.
        at += kRecordHeaderSize + length;
    }
    return false;
}

const char* OwnerWord(int16_t ownerMode) { return ownerMode == 0 ? "Corvane" : "Vendora"; }
PMIID ItemStoreInterface(int16_t ownerMode) { return ownerMode == 0 ? IID_ICORVANEITEMSTORE : IID_IVENDORAITEMSTORE; }
PMIID OlderStoreInterface(int16_t ownerMode) {
    return ownerMode == 0 ? IID_ICORVANEOLDERSTORE : IID_IVENDORAOLDERSTORE;
}
ClassID ItemStoreCommand(int16_t ownerMode) {
    return ownerMode == 0 ? kCorvaneItemStoreCmdBoss : kVendoraItemStoreCmdBoss;
}

// The workspace of the document that `object` lies in.
UIDRef DocumentWorkspace(const UIDRef& object) {
    IDataBase* db = object.GetDataBase();
    if (!db) return UIDRef::gNull;
    // The root object of the database is taken as the document, so any object in that database
    // leads to the same workspace.
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    return document ? document->GetDocWorkSpace() : UIDRef::gNull;
}

// The record of `key` in a block, copied out. `found` false when absent.
bool ReadRecord(const std::vector<uint8_t>& block, uint32_t key, std::vector<uint8_t>* data) {
    std::size_t offset = 0;
    uint32_t length = 0;
    if (!FindTagStoreRecord(block, key, &offset, &length)) return false;
    data->assign(block.begin() + static_cast<std::ptrdiff_t>(offset),
                 block.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return true;
}

bool ReadItemRecord(const UIDRef& item, uint32_t key, int16_t ownerMode, std::vector<uint8_t>* data) {
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(item, ItemStoreInterface(ownerMode)));
    std::vector<uint8_t> block;
    return store && store->GetStoreBlock(&block) && ReadRecord(block, key, data);
}

bool ReadDocumentRecord(const UIDRef& object, uint32_t key, int16_t ownerMode, std::vector<uint8_t>* data) {
    const UIDRef workspace = DocumentWorkspace(object);
    if (!workspace.GetDataBase()) return false;
    std::vector<uint8_t> block;
    InterfacePtr<IDocumentStore> store(InstantiateAs<IDocumentStore>(workspace));
    const bool found = store && store->GetStoreBlock(&block) && ReadRecord(block, key, data);
    // A zero-length record does not settle the search: the older store is asked as well, and the
    // empty record is answered as found only when that store does not give the key.
    if (found && !data->empty()) return true;
    InterfacePtr<IOlderDocumentStore> older(
        InstantiateAs<IOlderDocumentStore>(workspace, OlderStoreInterface(ownerMode)));
    std::vector<uint8_t> olderData;
    if (older && older->GetStoreBlock(&block) && ReadRecord(block, key, &olderData)) {
        data->swap(olderData);
        return true;
    }
    return found;
}

void ReportDamagedStore() { ShowErrorAlertCStr("0x1B9E00kVNCVErrorDamagedAttachedData"); }

bool WriteItemBlock(const UIDRef& item, const std::vector<uint8_t>& block, int16_t ownerMode) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(ItemStoreCommand(ownerMode)));
    if (!command) return false;
    InterfacePtr<IPageItemStore> data(command, ItemStoreInterface(ownerMode));
    if (!data) return false;
    data->SetOwnerWord(PMString(OwnerWord(ownerMode), PMString::kNoTranslate));
    // The new block travels on the command's own store interface, so it has to be set before the
    // command is processed.
    data->SetStoreBlock(block);
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == 0;
}

int16_t UpdateItemStore(const UIDRef& item, uint32_t key, const uint8_t* data, uint32_t length,
                        int16_t ownerMode) {
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(item, ItemStoreInterface(ownerMode)));
    if (!store) return 0;
    std::vector<uint8_t> block;
    // `present` lets UpdateTagStore tell an item that never had a block from one whose block is
    // damaged; only the second counts as rebuilt.
    const bool present = store->GetStoreBlock(&block);
    bool rebuilt = false;
    if (!UpdateTagStore(&block, present, key, data, length, &rebuilt)) return 0;
    if (!WriteItemBlock(item, block, ownerMode)) return 0;
    // The alert waits until the write has succeeded, so a rebuild that was not stored is not
    // announced.
    if (rebuilt) ReportDamagedStore();
    return 1;
}

int16_t UpdateDocumentStore(const UIDRef& object, uint32_t key, const uint8_t* data, uint32_t length) {
    // The owner mode plays no part here: both owners write to the same document store and differ
    // only in the older store that a read falls back to.
    InterfacePtr<IDocumentStore> store(InstantiateAs<IDocumentStore>(DocumentWorkspace(object)));
    if (!store) return 0;
    std::vector<uint8_t> block;
    const bool present = store->GetStoreBlock(&block);
    bool rebuilt = false;
    if (!UpdateTagStore(&block, present, key, data, length, &rebuilt)) return 0;
    store->SetStoreBlock(block);
    // The setter answers nothing; what it kept tells whether it worked.
    std::vector<uint8_t> kept;
    if (!store->GetStoreBlock(&kept) || kept != block) return 0;
    if (rebuilt) ReportDamagedStore();
    return 1;
}

}  // namespace

bool IsSoundTagStore(const std::vector<uint8_t>& block) {
    if (block.size() < kHeaderSize) return false;
    // The sum is made in 64 bits so that a huge stored length cannot wrap round and match. A block
    // with one record of 4 data bytes has payload length 12 and size 20; an empty store is the
    // 8-byte header alone with length 0.
    if (uint64_t(ReadBig32(block.data())) + kHeaderSize != block.size()) return false;
    std::size_t at = kHeaderSize;
    while (at < block.size()) {
        if (block.size() - at < kRecordHeaderSize) return false;
        const uint64_t length = ReadBig32(&block[at]);
        // Compares with the bytes left instead of adding to `at`, so a huge length cannot
        // overflow; the test above keeps the subtraction from going below zero. For a record at 8
        // in a 20-byte block 4 bytes are left, so a length of 5 is refused.
        if (length > block.size() - at - kRecordHeaderSize) return false;
        at += kRecordHeaderSize + static_cast<std::size_t>(length);
    }
    return true;
}

bool FindTagStoreRecord(const std::vector<uint8_t>& block, uint32_t key, std::size_t* dataOffset,
                        uint32_t* length) {
    // This check is what makes a damaged block read as empty, and it is the precondition of
    // WalkRecords.
    if (!IsSoundTagStore(block)) return false;
    return WalkRecords(block, [&](std::size_t at, uint32_t recordKey, uint32_t recordLength) {
        if (recordKey != key) return false;
        // The offset handed out is that of the data, not of the record header; UpdateTagStore
        // steps back by the header size when it erases.
        if (dataOffset) *dataOffset = at + kRecordHeaderSize;
        if (length) *length = recordLength;
        return true;
    });
}

// Edits a copy and swaps it in at the end, so a false answer leaves `*block` as it was. Null
// `data` deletes the key, and deleting a key that is not there still succeeds.
bool UpdateTagStore(std::vector<uint8_t>* block, bool present, uint32_t key, const uint8_t* data, uint32_t length,
                    bool* rebuilt) {
    if (rebuilt) *rebuilt = false;
    if (!block) return false;
    try {
        std::vector<uint8_t> updated;
        if (present && IsSoundTagStore(*block)) {
            updated = *block;
        } else {
            // Reached with `present` set only when the block is unsound. A store without a block
            // starts from the same empty header but is not reported as rebuilt.
            if (rebuilt) *rebuilt = present;
            updated.assign(kHeaderSize, 0);
            WriteBig32(&updated[4], kTagStoreVersion);
        }
        std::size_t offset = 0;
        uint32_t old = 0;
        const bool found = FindTagStoreRecord(updated, key, &offset, &old);
        // The same bytes again change nothing: the store, and the object
        // holding it, stay as they are.
        if (found && data && old == length && std::equal(data, data + length, updated.begin() + std::ptrdiff_t(offset)))
            return true;
        if (found) {
            // Removes the record header together with the data: with data at 16 and an old length
            // of 4, bytes 8 to 19 go.
            const auto start = updated.begin() + static_cast<std::ptrdiff_t>(offset - kRecordHeaderSize);
            updated.erase(start, start + static_cast<std::ptrdiff_t>(kRecordHeaderSize + old));
        }
        // Non-null `data` with length 0 still adds a record, an empty one, which is not the same
        // as deleting the key.
        if (data) {
            // The payload length is stored in 32 bits, so the size is added up in 64 bits and
            // refused before anything is appended.
            if (uint64_t(updated.size()) + kRecordHeaderSize + length > std::numeric_limits<uint32_t>::max())
                return false;
            uint8_t header[kRecordHeaderSize];
            WriteBig32(header, length);
            WriteBig32(header + 4, key);
            // The record goes to the end, so a replaced key moves behind the others; the order of
            // records carries no meaning for lookups by key.
            updated.insert(updated.end(), header, header + kRecordHeaderSize);
            updated.insert(updated.end(), data, data + length);
        }
        // Has to follow the erase and the append. Replacing 4 data bytes by 10 in a 20-byte block
        // gives 20 - 12 + 18 = 26 bytes and a payload length of 18.
        WriteBig32(updated.data(), static_cast<uint32_t>(updated.size() - kHeaderSize));
        block->swap(updated);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int16_t GetItemAttachedData(const UIDRef& object, int16_t level, uint32_t key, void** block, int32_t* length,
                            int16_t ownerMode) {
    // Both outs are cleared before anything can fail, so an answer of 0 leaves null and 0 behind.
    if (block) *block = nullptr;
    if (length) *length = 0;
    try {
        std::vector<uint8_t> data;
        // Any level other than kDocumentLevel is treated as the item level, here and in
        // SetItemAttachedData.
        const bool found = level == kDocumentLevel ? ReadDocumentRecord(object, key, ownerMode, &data)
                                                   : ReadItemRecord(object, key, ownerMode, &data);
        if (!found || data.size() > uint32_t(std::numeric_limits<int32_t>::max())) return 0;
        // With a null `block` the call only tells whether the key exists and how long its data is;
        // nothing is allocated for the caller.
        if (block) {
            void* copy = NewPtr(static_cast<uint32_t>(data.size()));
            if (!copy) return 0;
            if (!data.empty()) std::memcpy(copy, data.data(), data.size());
            *block = copy;
        }
        if (length) *length = static_cast<int32_t>(data.size());
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int16_t SetItemAttachedData(const UIDRef& object, int16_t level, uint32_t key, void* data, int32_t length,
                            int16_t ownerMode) {
    int16_t result = 0;
    // Never read past the caller's block.
    if (!data || (length >= 0 && length <= GetPtrSize(data))) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // When the key is being deleted the caller's `length` is ignored.
        const uint32_t count = data ? static_cast<uint32_t>(length) : 0;
        try {
            result = level == kDocumentLevel ? UpdateDocumentStore(object, key, bytes, count)
                                             : UpdateItemStore(object, key, bytes, count, ownerMode);
        } catch (const std::bad_alloc&) {
            result = 0;
        }
    }
    // The single way out: the block is released after the update has copied its bytes, and also
    // when the length was refused or memory ran out. Callers must not use or free it afterwards.
    DisposePtr(data);
    return result;
}

int16_t GetDocumentAttachedData(const UIDRef& document, int16_t operation, MemHandle* handle, int16_t ownerMode) {
    if (operation == 1) {
        if (!handle) return 0;
        *handle = nullptr;
        void* block = nullptr;
        int32_t length = 0;
        if (!GetItemAttachedData(document, kDocumentLevel, kAttachedDefinition, &block, &length, ownerMode))
            return 0;
        // The pointer block is only a stopover: its bytes move into a handle, and it is freed
        // whether or not the handle could be made.
        MemHandle text = NewHandle(length);
        if (text && length > 0) std::memcpy(*text, block, static_cast<std::size_t>(length));
        DisposePtr(block);
        *handle = text;
        return text ? 1 : 0;
    }
    if (operation == 2) {
        const MemHandle text = handle ? *handle : nullptr;
        if (!text) return SetItemAttachedData(document, kDocumentLevel, kAttachedDefinition, nullptr, 0, ownerMode);
        const int32_t length = GetHandleSize(text);
        // SetItemAttachedData frees what it is given, so it gets a copy and the caller's handle
        // stays intact.
        void* block = NewPtr(static_cast<uint32_t>(length));
        if (!block) return 0;
        if (length > 0) std::memcpy(block, *text, static_cast<std::size_t>(length));
        return SetItemAttachedData(document, kDocumentLevel, kAttachedDefinition, block, length, ownerMode);
    }
    return 0;
}

int16_t SetDocumentAttachedData(const UIDRef& document, int16_t operation, DocumentSettingsRecord* record,
                                int16_t ownerMode) {
    if (!record) return 0;
    uint8_t stored[sizeof(DocumentSettingsRecord)];
    if (operation == 1) {
        void* block = nullptr;
        int32_t length = 0;
        if (!GetItemAttachedData(document, kDocumentLevel, kAttachedDocSettings, &block, &length, ownerMode))
            return 0;
        // The length is checked before the copy into the fixed buffer, and the block is freed
        // before either answer is given.
        const bool usable = length == kDocumentSettingsSize;
        if (usable) std::memcpy(stored, block, sizeof stored);
        DisposePtr(block);
        if (!usable) return 0;
        // Converted in a local record, so the caller's record changes only when the read succeeds.
        DocumentSettingsRecord read;
        std::memcpy(&read, stored, sizeof read);  // the byte fields as they stand
        // The four words lie at bytes 0, 2, 4 and 6 and the number at 8. Stored bytes 0, 0, 1, 2
        // at offset 8 read as 258 on any host.
        for (int i = 0; i < 4; ++i) read.words[i] = static_cast<int16_t>(ReadBig16(stored + 2 * i));
        read.number = static_cast<int32_t>(ReadBig32(stored + offsetof(DocumentSettingsRecord, number)));
        std::memcpy(record, &read, sizeof read);
        return 1;
    }
    if (operation == 2) {
        DocumentSettingsRecord copy;
        std::memcpy(&copy, record, sizeof copy);
        std::memcpy(stored, &copy, sizeof stored);
        // Only the five numbers are turned to big-endian, and only in `stored`; the caller's
        // record keeps host byte order.
        for (int i = 0; i < 4; ++i) WriteBig16(stored + 2 * i, static_cast<uint16_t>(copy.words[i]));
        WriteBig32(stored + offsetof(DocumentSettingsRecord, number), static_cast<uint32_t>(copy.number));
        void* block = NewPtr(sizeof stored);
        if (!block) return 0;
        std::memcpy(block, stored, sizeof stored);
        // The block passes to SetItemAttachedData, which frees it, so there is no release here.
        return SetItemAttachedData(document, kDocumentLevel, kAttachedDocSettings, block, kDocumentSettingsSize,
                                   ownerMode);
    }
    return 0;
}
