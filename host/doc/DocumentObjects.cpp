// The persistent objects of documents that the host provides: the page-item
// stores, the document store with its tag-display settings, the older
// (read-only) stores, and the adornment list of a page item. Every setter marks its object changed before it changes
// anything, and only when the value differs.
#include <algorithm>

#include "CPMUnknown.h"
#include "IAdornmentList.h"
#include "IDocumentStore.h"
#include "IOlderDocumentStore.h"
#include "IPageItemStore.h"
#include "PageItemStoreData.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

// Each ReadWrite below hands this to XferVersion first and leaves its fields untouched when that
// answers false. The fields carry no names in the stream, so their order is part of the stored
// format.
constexpr uint16_t kDocumentObjectsVersion = 1;

// The answer tells an absent block from a present but empty one: both leave `to` empty, yet only
// the second returns true. `to` may be null when the caller just wants to know whether a block
// exists.
bool CopyBlock(bool present, const std::vector<uint8_t>& from, std::vector<uint8_t>* to) {
    if (to) *to = present ? from : std::vector<uint8_t>();
    return present;
}

// The store block setters of the stores: they mark `owner` changed only when
// the block really changes.
void SetBlock(const IPMUnknown* owner, bool& present, std::vector<uint8_t>& block, const std::vector<uint8_t>& value) {
    // The flag is tested as well as the bytes because a first block counts as a change even when
    // it is empty: with `present` false, setting {} goes on to make the block present.
    if (present && block == value) return;
    PreDirty(owner);
    present = true;
    block = value;
}

// Clearing an absent block returns early, so the owner is not marked. Flag and bytes go together,
// which keeps old bytes from lingering behind a false flag.
void ClearBlock(const IPMUnknown* owner, bool& present, std::vector<uint8_t>& block) {
    if (!present) return;
    PreDirty(owner);
    present = false;
    block.clear();
}

// Three independent values of one page item: an owner word, an optional block and a frame tag
// name. Setting one leaves the other two alone.
class PageItemStore : public CPMUnknown<IPageItemStore> {
public:
    using CPMUnknown::CPMUnknown;

    bool GetStoreBlock(std::vector<uint8_t>* block) const override { return CopyBlock(hasBlock_, block_, block); }
    void SetStoreBlock(const std::vector<uint8_t>& block) override { SetBlock(this, hasBlock_, block_, block); }
    void ClearStoreBlock() override { ClearBlock(this, hasBlock_, block_); }
    PMString GetOwnerWord() const override { return owner_; }
    void SetOwnerWord(const PMString& word) override {
        if (owner_ == word) return;
        PreDirty(this);
        owner_ = word;
    }
    PMString GetFrameTagName() const override { return tagName_; }
    void SetFrameTagName(const PMString& name) override {
        if (tagName_ == name) return;
        PreDirty(this);
        tagName_ = name;
    }

    // Serves both directions: the stream decides whether the fields are written out or filled in.
    // Reading fills them directly, past the setters, so loading does not mark the object changed.
    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kDocumentObjectsVersion)) return;
        s->XferString(owner_);
        XferOptionalBlock(s, hasBlock_, block_);
        s->XferString(tagName_);
    }

private:
    PMString owner_;
    bool hasBlock_ = false;
    std::vector<uint8_t> block_;
    PMString tagName_;
};

class DocumentStore : public CPMUnknown<IDocumentStore> {
public:
    using CPMUnknown::CPMUnknown;

    int16_t GetDataTagsDisplayed() const override { return displayed_; }
    void SetDataTagsDisplayed(int16_t value) override { Set(displayed_, value); }
    int16_t GetDataTagsHighlighted() const override { return highlighted_; }
    void SetDataTagsHighlighted(int16_t value) override { Set(highlighted_, value); }
    void SetChartTagsDisplayed(int16_t value) override { Set(chartTags_, value); }
    int16_t GetChartTagsDisplayed() const override { return chartTags_; }

    bool GetStoreBlock(std::vector<uint8_t>* block) const override { return CopyBlock(hasBlock_, block_, block); }
    void SetStoreBlock(const std::vector<uint8_t>& block) override { SetBlock(this, hasBlock_, block_, block); }
    void ClearStoreBlock() override { ClearBlock(this, hasBlock_, block_); }

    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kDocumentObjectsVersion)) return;
        s->XferInt16(displayed_);
        s->XferInt16(highlighted_);
        s->XferInt16(chartTags_);
        XferOptionalBlock(s, hasBlock_, block_);
    }

private:
    // Any non-zero value counts as 1, and the comparison comes after that step. With the field at
    // 1, a value of 5 becomes 1 and returns unmarked, while 0 marks the object and is stored.
    void Set(int16_t& field, int16_t value) {
        const int16_t normal = value ? 1 : 0;
        if (field == normal) return;
        PreDirty(this);
        field = normal;
    }

    // All three flags start switched on, until a setter or a read replaces them.
    int16_t displayed_ = 1;
    int16_t highlighted_ = 1;
    int16_t chartTags_ = 1;
    bool hasBlock_ = false;
    std::vector<uint8_t> block_;
};

// Has no setter, so the block arrives only through ReadWrite, and a fresh object answers false.
// Writing sends the block out again, so a save carries it along.
class OlderDocumentStore : public CPMUnknown<IOlderDocumentStore> {
public:
    using CPMUnknown::CPMUnknown;

    bool GetStoreBlock(std::vector<uint8_t>* block) const override { return CopyBlock(hasBlock_, block_, block); }

    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kDocumentObjectsVersion)) return;
        XferOptionalBlock(s, hasBlock_, block_);
    }

private:
    bool hasBlock_ = false;
    std::vector<uint8_t> block_;
};

class AdornmentList : public CPMUnknown<IAdornmentList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetCount() const override { return static_cast<int32_t>(classes_.size()); }
    // An index outside 0 to GetCount() - 1 answers an empty ClassID instead of failing: with two
    // entries, both -1 and 2 do so.
    ClassID GetAdornment(int32_t index) const override {
        return index >= 0 && index < GetCount() ? classes_[static_cast<std::size_t>(index)] : ClassID{};
    }
    bool HasAdornment(ClassID cls) const override {
        return std::find(classes_.begin(), classes_.end(), cls) != classes_.end();
    }
    // False means that nothing changed. The adornment commands depend on this answer here and in
    // RemoveAdornment: they call Attached or Detached only after true.
    bool AddAdornment(ClassID cls) override {
        if (!cls.IsValid() || HasAdornment(cls)) return false;
        PreDirty(this);
        classes_.push_back(cls);
        return true;
    }
    bool RemoveAdornment(ClassID cls) override {
        auto it = std::find(classes_.begin(), classes_.end(), cls);
        if (it == classes_.end()) return false;
        PreDirty(this);
        // Later entries move down by one, so an index kept across a removal can name another
        // adornment: once entry 0 is gone, the old entry 1 answers to 0.
        classes_.erase(it);
        return true;
    }

    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kDocumentObjectsVersion)) return;
        // The count sits in a local because reading replaces it with the stored one. The 4 passed
        // along with it is the size of one entry, a 32-bit class ID.
        uint32_t count = static_cast<uint32_t>(classes_.size());
        if (!XferCount(s, count, 4)) return;
        // Reading makes the slots first, so that one loop serves both directions: it fills them
        // when reading and puts the same values back when writing.
        if (s->IsReading()) classes_.assign(count, ClassID{});
        for (ClassID& cls : classes_) {
            uint32_t value = cls.Get();
            s->XferUInt32(value);
            cls = ClassID{value};
        }
    }

private:
    std::vector<ClassID> classes_;
};

REGISTER_PERSISTENT_IMPLEMENTATION(PageItemStore, kPageItemStoreImpl.Get());
// Registered without persistence, unlike its neighbours: it carries the values of an item store
// command and is not itself a stored object.
REGISTER_IMPLEMENTATION(PageItemStoreData, kPageItemStoreDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(DocumentStore, kDocumentStoreImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(OlderDocumentStore, kOlderStoreImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(AdornmentList, kAdornmentListImpl.Get());

}  // namespace
}  // namespace host
