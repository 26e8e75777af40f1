// The value implementations of the host's text attributes (persistent
// real, boolean, integer and object-reference data), the range data of
// commands, and the data-tag text attribute.
#include <array>
#include <type_traits>

#include "CPMUnknown.h"
#include "IBoolData.h"
#include "IDataTagTextAttr.h"
#include "IIntData.h"
#include "IRangeData.h"
#include "IRealNumberData.h"
#include "IUIDData.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

// Keeps the values behind text attributes and command ranges, one object per value. The persistent
// classes share one pattern: a setter returns early when nothing would change, and otherwise calls
// PreDirty before it touches the field, so the object is marked while it still holds the old
// state. ReadWrite passes the fields to the stream in a fixed order, so that order is the stored
// layout; only the data-tag attribute puts a version in front. The range data has no ReadWrite and
// is registered as not persistent, which is why its setter skips PreDirty.
constexpr uint16_t kTextAttrDataVersion = 1;

// One value of type T behind interface I, kept with its object: it marks
// the object changed before a change and streams the value.
template <class I, class T>
class ValueData : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    T Get() const override { return value_; }
    void Set(T value) override {
        // A NaN compares unequal even to itself, so setting one marks the object changed each
        // time.
        if (value == value_) return;
        PreDirty(this);
        value_ = value;
    }
    void ReadWrite(IPMStream* s, ImplementationID) {
        // The transfer is chosen at compile time, and a type that is neither bool nor int32_t
        // falls through to XferReal; a new kind of value needs its own branch.
        if constexpr (std::is_same_v<T, bool>) s->XferBool(value_);
        else if constexpr (std::is_same_v<T, int32_t>) s->XferInt32(value_);
        else s->XferReal(value_);
    }

private:
    // Starts as 0.0, false or 0 until Set or ReadWrite changes it.
    T value_{};
};

using PersistRealData = ValueData<IRealNumberData, double>;
using PersistBoolData = ValueData<IBoolData, bool>;
using PersistIntData = ValueData<IIntData, int32_t>;

class PersistUIDData : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& ref) override {
        if (ref == ref_) return;
        PreDirty(this);
        ref_ = ref;
    }
    // Returns the member itself, so a caller that keeps the reference sees later changes and must
    // not outlive this object.
    const UIDRef& GetRef() const override { return ref_; }
    UID GetUID() const override { return ref_.GetUID(); }
    IDataBase* GetItemDataBase() const override { return ref_.GetDataBase(); }
    void ReadWrite(IPMStream* s, ImplementationID) { s->XferUIDRef(ref_); }

private:
    UIDRef ref_;
};

class RangeData : public CPMUnknown<IRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    // The ends are stored as given; an end before the start is not reordered.
    void Set(int32_t start, int32_t end) override {
        start_ = start;
        end_ = end;
    }
    int32_t GetStart() const override { return start_; }
    int32_t GetEnd() const override { return end_; }

private:
    int32_t start_ = 0;
    int32_t end_ = 0;
};

class DataTagTextAttr : public CPMUnknown<IDataTagTextAttr> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetText(int32_t which) const override {
        // Slots count from 1: 1 reads texts_[0], 4 reads texts_[3], and anything else gives an
        // empty string.
        return which >= 1 && which <= 4 ? texts_[static_cast<std::size_t>(which - 1)] : PMString();
    }
    void SetText(int32_t which, const PMString& text) override {
        if (which < 1 || which > 4) return;
        PMString& slot = texts_[static_cast<std::size_t>(which - 1)];
        if (slot == text) return;
        PreDirty(this);
        slot = text;
    }
    PMString GetDescription() const override {
        PMString description("<", PMString::kNoTranslate);
        // Empty slots keep their separator, so the position of a text stays readable: "a", "b",
        // "", "d" give <a_b__d>.
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (i > 0) description.Append(U'_');
            description.Append(texts_[i]);
        }
        description.Append(U'>');
        return description;
    }
    PMString GetTagText(bool) const override { return texts_[3]; }

    int32_t GetStamp() const override { return stamp_; }
    void SetStamp(int32_t stamp) override {
        if (stamp == stamp_) return;
        PreDirty(this);
        stamp_ = stamp;
    }

    bool GetData(std::vector<uint8_t>* data) const override {
        // A caller may pass null to ask only whether there is data. Without data the caller's
        // vector is emptied, not left as it was.
        if (data) *data = hasData_ ? data_ : std::vector<uint8_t>();
        return hasData_;
    }
    // 0 stands for no data as well as for an empty block; the result of GetData tells them apart.
    int32_t GetDataSize() const override { return hasData_ ? static_cast<int32_t>(data_.size()) : 0; }
    void SetData(const std::vector<uint8_t>& data) override {
        // The flag is tested too, because setting an empty block where there was none is a change.
        if (hasData_ && data == data_) return;
        PreDirty(this);
        hasData_ = true;
        data_ = data;
    }
    void ClearData() override {
        if (!hasData_) return;
        PreDirty(this);
        hasData_ = false;
        data_.clear();
    }

    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kTextAttrDataVersion)) return;
        s->XferInt32(stamp_);
        for (PMString& text : texts_) s->XferString(text);
        XferOptionalBlock(s, hasData_, data_);
    }

private:
    int32_t stamp_ = 0;
    std::array<PMString, 4> texts_;
    bool hasData_ = false;
    std::vector<uint8_t> data_;
};

REGISTER_PERSISTENT_IMPLEMENTATION(PersistRealData, kPersistRealDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PersistBoolData, kPersistBoolDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PersistIntData, kPersistIntDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PersistUIDData, kPersistUIDDataImpl.Get());
REGISTER_IMPLEMENTATION(RangeData, kRangeDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(DataTagTextAttr, kDataTagTextAttrImpl.Get());

}  // namespace
}  // namespace host
