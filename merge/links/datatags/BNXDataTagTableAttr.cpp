// The data-tag table attribute and what it reports of itself.
#include <cstring>

#include "CPMUnknown.h"
#include "ITableAttrReport.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "links/datatags/IBNXDataTagTableAttr.h"
#include "memory/Pointers.h"

namespace {

// The object owns its data block, a pointer block whose length is kept in size_. Setters call
// PreDirty before they touch a field, so that the host knows the persistent object is about to
// change.
class BNXDataTagTableAttr : public CPMUnknown<IBNXDataTagTableAttr> {
public:
    using CPMUnknown::CPMUnknown;
    ~BNXDataTagTableAttr() override {
        if (data_) DisposePtr(data_);
    }

    const PMString& GetText1() const override { return texts_[0]; }
    void SetText1(const PMString& text) override { Set(0, text); }
    const PMString& GetText2() const override { return texts_[1]; }
    void SetText2(const PMString& text) override { Set(1, text); }
    const PMString& GetText3() const override { return texts_[2]; }
    void SetText3(const PMString& text) override { Set(2, text); }
    const PMString& GetText4() const override { return texts_[3]; }
    void SetText4(const PMString& text) override { Set(3, text); }

    // The result refers to a member that is rebuilt on each call, so a caller that needs it longer
    // must copy it. Empty texts keep their separators: "A", "", "", "D" gives "<A___D>".
    const PMString& GetDescription() override {
        description_ = PMString("<", PMString::kNoTranslate);
        for (int i = 0; i < 4; ++i) {
            if (i > 0) description_.Append(U'_');
            description_.Append(texts_[i]);
        }
        description_.Append(U'>');
        return description_;
    }

    void SetStamp(int32_t stamp) override {
        PreDirty(this);
        stamp_ = stamp;
    }
    int32_t GetStamp() const override { return stamp_; }
    int32_t GetDataSize() const override { return size_; }
    // This is the object's own block: the caller must not dispose of it, and it is gone after
    // SetData with another block.
    void* GetData() const override { return data_; }
    // The copy belongs to the caller. Null means that there is no data or no memory.
    void* CopyData() const override {
        if (!data_) return nullptr;
        void* copy = NewPtr(static_cast<uint32_t>(size_));
        if (copy && size_ > 0) std::memcpy(copy, data_, static_cast<std::size_t>(size_));
        return copy;
    }
    // The object takes over the block. Null is ignored, so it cannot be used to remove data set
    // earlier.
    void SetData(void* block) override {
        if (!block) return;
        PreDirty(this);
        // Handing in the block already held must not free it; then just the size is read again.
        if (data_ && data_ != block) DisposePtr(data_);
        data_ = block;
        size_ = GetPtrSize(block);
    }

    // The order of stamp, four texts, size and bytes is the stored format, so changing it would
    // make saved documents unreadable. The stamp and the texts use the same calls for reading and
    // writing.
    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferInt32(stamp_);
        for (PMString& text : texts_) s->XferString(text);
        if (s->IsReading()) {
            int32_t size = 0;
            s->XferInt32(size);
            // The old block goes before the new size is checked, so the early returns below leave
            // an object without data rather than a stale pointer.
            if (data_) DisposePtr(data_);
            data_ = nullptr;
            size_ = 0;
            // A size the stream cannot hold is damage: read no block.
            if (s->Failed() || size < 0 || static_cast<std::size_t>(size) > s->GetAvailable()) return;
            data_ = NewPtr(static_cast<uint32_t>(size));
            if (!data_) return;
            // Set only once the block exists, so that size_ never promises bytes that data_ lacks.
            size_ = size;
            if (size > 0) s->XferBytes(data_, static_cast<std::size_t>(size));
        } else {
            // A missing block and an empty one are both written as size 0, with no bytes after it.
            int32_t size = data_ ? size_ : 0;
            s->XferInt32(size);
            if (size > 0) s->XferBytes(data_, static_cast<std::size_t>(size));
        }
    }

private:
    void Set(int which, const PMString& text) {
        PreDirty(this);
        texts_[which] = text;
    }

    int32_t stamp_ = 0;
    PMString texts_[4];
    PMString description_;
    int32_t size_ = 0;
    void* data_ = nullptr;
};

// The attribute may stand on tables and cells; nothing inherits it.
class BNXDataTagTableReport : public CPMUnknown<ITableAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(PMString*) const override {}
    int32_t GetScope() const override { return 3; }
    int32_t GetInheritance() const override { return 0; }
};

}  // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BNXDataTagTableAttr, 0xE2C03);
REGISTER_IMPLEMENTATION(BNXDataTagTableReport, 0xE2C04);
