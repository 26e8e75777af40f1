/*
 * Holds, stores and copies the frame tag data of page items and the preference blocks of documents
 * and the application. Setters call Changing() before they touch the record, which marks a
 * persistent object dirty and does nothing for a plain one. The ReadWrite functions use one
 * sequence of transfers for both loading and saving, so that sequence is the stored format. Each
 * record owns its byte block, so data passed between objects is copied first; the command does
 * this for every item it sets.
 */
#include "FrameTagData.h"

#include <cstring>

#include "GlobalErrorCode.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "memory/Pointers.h"

namespace {

void* CopyBlockOf(const void* block, int32_t size) {
    if (!block || size <= 0) return nullptr;
    void* copy = NewPtr(static_cast<uint32_t>(size));
    if (copy) std::memcpy(copy, block, static_cast<std::size_t>(size));
    return copy;
}

// The length is asked of the allocator, so a block handed to a record must be toolkit memory.
int32_t SizeOf(void* block) { return block ? GetPtrSize(block) : 0; }

// A stored length that may be allocated: within the bytes left and the cap.
bool StoredLengthFits(IPMStream* stream, int32_t length) {
    return length >= 0 && length <= kFrameTagDataCap && static_cast<std::size_t>(length) <= stream->GetAvailable();
}

// Reads a block of `length` checked bytes; null for 0 or when memory fails.
void* ReadBlock(IPMStream* stream, int32_t length) {
    // Null stands for both an empty block and failed memory; callers tell them apart by the
    // stream's failed state.
    if (length == 0) return nullptr;
    void* block = NewPtr(static_cast<uint32_t>(length));
    if (!block) {
        stream->SetFailed();
        return nullptr;
    }
    stream->XferBytes(block, static_cast<std::size_t>(length));
    return block;
}

}  // namespace

FrameTagDataRecord::~FrameTagDataRecord() {
    if (data) DisposePtr(data);
}

// Passing the block already held keeps it and only reads its size again.
void FrameTagDataRecord::TakeData(void* block) {
    if (data && data != block) DisposePtr(data);
    data = block;
    dataLength = SizeOf(block);
}

bool ReadWriteFrameTagData(IPMStream* stream, FrameTagDataRecord& r) {
    stream->XferInt32(r.kind);
    for (PMString& f : r.field) stream->XferString(f);
    if (stream->IsWriting()) {
        // A length without its block: the block is made at that length.
        if (!r.data && r.dataLength > 0) r.data = NewPtrClear(static_cast<uint32_t>(r.dataLength));
        // If the block could not be made, 0 is written, so the stored length still matches the
        // bytes that follow.
        int32_t length = r.data ? r.dataLength : 0;
        stream->XferInt32(length);
        if (length > 0) stream->XferBytes(r.data, static_cast<std::size_t>(length));
        return true;
    }
    // The old block goes before the new length is known, so a failed read leaves no data. The kind
    // and fields have been overwritten by then.
    r.TakeData(nullptr);
    int32_t length = 0;
    stream->XferInt32(length);
    if (stream->Failed()) return false;
    if (!StoredLengthFits(stream, length)) {
        stream->SetFailed();
        return false;
    }
    r.TakeData(ReadBlock(stream, length));
    // The transfer can fail after the block was allocated; a partly filled block is dropped here.
    if (stream->Failed()) {
        r.TakeData(nullptr);
        return false;
    }
    return true;
}

void FrameTagData::SetTransientText(const PMString& text) {
    // Only a persistent object skips an equal value, which avoids marking it dirty for nothing.
    if (Persistent() && text == r_.transientText) return;
    Changing();
    r_.transientText = text;
    if (Persistent()) r_.transientText.SetTranslatable(false);
}

void FrameTagData::SetField(int index, const PMString& text) {
    if (Persistent() && text == r_.field[index]) return;
    Changing();
    r_.field[index] = text;
}

// Fields "a", "b", "" and "d" give "<a_b__d>": empty fields keep their underscore. The text is
// rebuilt on each call, so a reference from an earlier call sees the new text.
const PMString& FrameTagData::GetTagText() {
    std::string joined = "<";
    for (int i = 0; i < 4; ++i) joined += (i ? "_" : "") + r_.field[i].GetUTF8String();
    joined += ">";
    r_.joinedText = PMString::FromUTF8(joined, nullptr, PMString::kNoTranslate);
    return r_.joinedText;
}

void FrameTagData::SetKind(int32_t kind) {
    if (Persistent() && kind == r_.kind) return;
    Changing();
    r_.kind = kind;
}

void* FrameTagData::CopyData() const { return CopyBlockOf(r_.data, r_.dataLength); }

void FrameTagData::SetData(void* block) {
    Changing();  // always, also for the same block
    r_.TakeData(block);
}

void FrameTagData::SetAll(const PMString& f1, const PMString& f2, const PMString& f3, const PMString& f4, int32_t kind,
                          void* block) {
    // Blocks are compared by pointer, not by content: a fresh copy with the same bytes counts as a
    // change. On the early return the block is already the record's own, so nothing leaks.
    if (Persistent() && f1 == r_.field[0] && f2 == r_.field[1] && f3 == r_.field[2] && f4 == r_.field[3] &&
        kind == r_.kind && block == r_.data)
        return;
    Changing();
    r_.field[0] = f1;
    r_.field[1] = f2;
    r_.field[2] = f3;
    r_.field[3] = f4;
    r_.kind = kind;
    r_.TakeData(block);
}

void FrameTagDataPersist::Changing() { PreDirty(this); }

PMString FrameTagSetDataCmd::CreateName() {
    return PMString(ids_.commandNameKey, PMString::kDontTranslateDuringCall);
}

void FrameTagSetDataCmd::Do() {
    const UIDList& items = GetItemList();
    InterfacePtr<IFrameTagData> own(this, ids_.dataInterface);
    if (items.Length() == 0 || !own) return SetGlobalErrorCode(kFailure);
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IFrameTagData> data(
            static_cast<IFrameTagData*>(items.GetDataBase()->Instantiate(items[i], ids_.dataInterface)));
        if (!data) continue;
        // SetAll takes ownership of the block, so each item needs its own copy; one shared block
        // would be freed more than once.
        data->SetAll(own->GetField1(), own->GetField2(), own->GetField3(), own->GetField4(), own->GetKind(),
                     own->CopyData());
    }
}

// Only the first item's subject is told, however long the list is.
void FrameTagSetDataCmd::DoNotify() {
    const UIDList& items = GetItemList();
    if (items.Length() == 0) return;
    IDataBase* db = items.GetDataBase();
    const MessageID change{ids_.changeID};
    const ProtocolID protocol{ids_.dataInterface.Get()};
    InterfacePtr<ISubject> item(static_cast<ISubject*>(db->Instantiate(items[0], IID_ISUBJECT)));
    if (item) item->Change(change, protocol, this);
    // And to the document's observers, through its own subject.
    InterfacePtr<ISubject> document(static_cast<ISubject*>(db->Instantiate(db->GetRootUID(), IID_ISUBJECT)));
    // When the first item is the document root itself, the change is sent just once.
    if (document && document != item) document->Change(change, protocol, this);
}

DocPrefsRecord::~DocPrefsRecord() {
    if (block) DisposePtr(block);
}

namespace {

// The optional block of both preferences forms: its int32 size (-1: none),
// then its bytes.
bool XferPrefsBlock(IPMStream* stream, void*& block, int32_t& blockSize) {
    // Size -1 means no block and 0 an empty one; the two stay distinct through saving and loading.
    if (stream->IsWriting()) {
        int32_t size = block ? blockSize : -1;
        stream->XferInt32(size);
        if (size > 0) stream->XferBytes(block, static_cast<std::size_t>(size));
        return true;
    }
    if (block) DisposePtr(block);
    block = nullptr;
    int32_t size = -1;
    stream->XferInt32(size);
    // Stays -1 until the bytes are in, so every early exit leaves a record without a block.
    blockSize = -1;
    if (stream->Failed()) return false;
    // This must come before the length check, which refuses all negative sizes; -2, for instance,
    // fails the stream.
    if (size == -1) return true;
    if (!StoredLengthFits(stream, size)) {
        stream->SetFailed();
        return false;
    }
    // A stored empty block stays an (empty) block of size 0.
    block = size > 0 ? ReadBlock(stream, size) : NewPtr(0);
    if (stream->Failed() || !block) {
        if (block) DisposePtr(block);
        block = nullptr;
        return false;
    }
    blockSize = size;
    return true;
}

// An empty block is copied as an empty block, so null is not mistaken for it.
void* CopyPrefsBlock(const void* block, int32_t blockSize) {
    if (!block || blockSize == -1) return nullptr;
    return blockSize > 0 ? CopyBlockOf(block, blockSize) : NewPtr(0);
}

// Replaces the block by a copy of `source` (null: none) inside a
// transaction of the object's own database, so that the change is saved
// and undone with it.
void ReplacePrefsBlock(IPMUnknown* object, void*& block, int32_t& blockSize, const void* source) {
    IDataBase* db = ::GetDataBase(object);
    if (db) db->BeginTransaction();
    // The object is marked dirty inside the transaction and before its block is touched.
    PreDirty(object);
    if (block) DisposePtr(block);
    block = nullptr;
    blockSize = -1;
    if (source) {
        // The size is taken from the allocator, so `source` must be a toolkit block, not a pointer
        // to other memory.
        const int32_t size = GetPtrSize(const_cast<void*>(source));
        block = size > 0 ? CopyBlockOf(source, size) : NewPtr(0);
        // If the copy fails the size stays -1, in step with the null block.
        blockSize = block ? size : -1;
    }
    if (db) db->EndTransaction();
}

}  // namespace

// The words come before the block, so they keep their newly read values even when the block is
// refused.
bool ReadWriteDocPrefs(IPMStream* stream, DocPrefsRecord& r) {
    stream->XferInt16(r.word1);
    stream->XferInt16(r.word2);
    return XferPrefsBlock(stream, r.block, r.blockSize);
}

AppPrefsRecord::~AppPrefsRecord() {
    if (block) DisposePtr(block);
}

bool ReadWriteAppPrefs(IPMStream* stream, AppPrefsRecord& r) { return XferPrefsBlock(stream, r.block, r.blockSize); }

void* AppPrefsData::CopyBlock() const { return CopyPrefsBlock(r_.block, r_.blockSize); }

void AppPrefsData::SetBlock(const void* block) { ReplacePrefsBlock(this, r_.block, r_.blockSize, block); }

void DocPrefsData::SetWord(int16_t* word, int16_t value) {
    // An equal value returns before a transaction is opened, so the document is not marked
    // changed.
    if (*word == value) return;
    // Within the object's own database: the change is saved and undone with
    // the document it belongs to.
    IDataBase* db = ::GetDataBase(this);
    if (db) db->BeginTransaction();
    PreDirty(this);
    *word = value;
    if (db) db->EndTransaction();
}

void* DocPrefsData::CopyBlock() const { return CopyPrefsBlock(r_.block, r_.blockSize); }

void DocPrefsData::SetBlock(const void* block) { ReplacePrefsBlock(this, r_.block, r_.blockSize, block); }
