// The workspace-kept preferences (IVNCVAppPrefs.h).
#include <cstring>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "core/prefs/IVNCVAppPrefs.h"
#include "memory/Pointers.h"

namespace {

// Keeps two numbers and an optional byte block, and moves them to and from a stream in ReadWrite.
// The setters pass their edit to Change, which runs it inside a database transaction. The object
// owns the block: null data_ goes with length -1, and FreeData restores that state before a new
// block is set or loaded.
class VNCVAppPrefs : public CPMUnknown<IVNCVAppPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    ~VNCVAppPrefs() { FreeData(); }

    int16_t GetFirstValue() const override { return firstValue_; }
    void SetFirstValue(int16_t value) override {
        if (value != firstValue_) Change([&] { firstValue_ = value; });
    }
    uint16_t GetSecondValue() const override { return secondValue_; }
    void SetSecondValue(uint16_t value) override {
        if (value != secondValue_) Change([&] { secondValue_ = value; });
    }

    void SetData(const void* data, int32_t size) override {
        Change([&] {
            FreeData();
            // This return leaves only the lambda, so Change still ends its transaction. The old
            // block is already gone, so a null pointer, negative size or failed allocation leaves
            // none.
            if (!data || size < 0) return;
            data_ = NewPtr(static_cast<uint32_t>(size));
            if (!data_) return;
            if (size > 0) std::memcpy(data_, data, static_cast<std::size_t>(size));
            dataLength_ = size;
        });
    }

    void* CopyData(int32_t* size) const override {
        // Set first, so that each early return below reports -1.
        if (size) *size = -1;
        if (!data_ || dataLength_ < 0) return nullptr;
        void* copy = NewPtr(static_cast<uint32_t>(dataLength_));
        if (!copy) return nullptr;
        if (dataLength_ > 0) std::memcpy(copy, data_, static_cast<std::size_t>(dataLength_));
        if (size) *size = dataLength_;
        return copy;
    }

    // A stored length that is negative (other than "no data") or larger
    // than the data left is refused before anything is allocated.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // The order of these transfers is the stored format, and the same calls serve reading and
        // writing.
        stream->XferInt16(firstValue_);
        stream->XferUInt16(secondValue_);
        int32_t length = dataLength_;
        stream->XferInt32(length);
        if (stream->IsWriting()) {
            if (data_ && dataLength_ > 0) stream->XferBytes(data_, static_cast<std::size_t>(dataLength_));
            return;
        }
        FreeData();
        // A stored -1 stops here and means no block; a length of 100 with 40 bytes available also
        // leaves none.
        if (stream->Failed() || length < 0 || static_cast<std::size_t>(length) > stream->GetAvailable()) return;
        data_ = NewPtr(static_cast<uint32_t>(length));
        if (!data_) return;
        dataLength_ = length;
        if (length > 0) stream->XferBytes(data_, static_cast<std::size_t>(length));
    }

private:
    template <typename F>
    void Change(F change) {
        IDataBase* db = GetDataBase(this);
        // Without a database the edit is never run, so the fields keep their values.
        if (!db) return;
        db->BeginTransaction();
        PreDirty(this);
        change();
        db->EndTransaction();
    }

    void FreeData() {
        if (data_) DisposePtr(data_);
        // Clearing the pointer makes a repeated call harmless, such as the destructor's after an
        // earlier free.
        data_ = nullptr;
        dataLength_ = -1;
    }

    int16_t firstValue_ = 0;
    uint16_t secondValue_ = 0;
    int32_t dataLength_ = -1;
    void* data_ = nullptr;
};

REGISTER_PERSISTENT_IMPLEMENTATION(VNCVAppPrefs, 0x1B9B0F);

}  // namespace
