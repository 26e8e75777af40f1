// UIDList: an ordered list of objects of one database.
//
// The list is bound to one database: its UIDs mean objects there. A list
// made without a database takes the database of the first UIDRef appended to
// it; a UIDRef of another database is refused (Append answers false and the
// list is unchanged). Indexes are checked: reading outside the list answers
// kInvalidUID / UIDRef::gNull. The list holds no references; its entries are
// only as valid as its database.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "IDataBase.h"
#include "UID.h"
#include "UIDRef.h"

class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : db_(db) {}
    // The list of `ref`'s database holding just `ref` (empty for a nil UID).
    explicit UIDList(const UIDRef& ref) : db_(ref.GetDataBase()) {
        if (ref.GetUID().IsValid()) uids_.push_back(ref.GetUID());
    }

    IDataBase* GetDataBase() const { return db_; }
    int32_t Length() const { return static_cast<int32_t>(uids_.size()); }
    bool IsEmpty() const { return uids_.empty(); }

    UID At(int32_t index) const { return InRange(index) ? uids_[static_cast<size_t>(index)] : kInvalidUID; }
    UID operator[](int32_t index) const { return At(index); }
    UIDRef GetRef(int32_t index) const { return InRange(index) ? UIDRef(db_, At(index)) : UIDRef::gNull; }

    void Append(UID uid) { uids_.push_back(uid); }
    // Appends `ref`, taking its database when the list has none yet.
    bool Append(const UIDRef& ref) {
        if (!db_) db_ = ref.GetDataBase();
        else if (ref.GetDataBase() != db_) return false;
        uids_.push_back(ref.GetUID());
        return true;
    }
    void Insert(UID uid, int32_t index) {
        const auto at = std::clamp<int32_t>(index, 0, Length());
        uids_.insert(uids_.begin() + at, uid);
    }
    // Removes the entry at `index`; nothing outside the list.
    void Remove(int32_t index) {
        if (InRange(index)) uids_.erase(uids_.begin() + index);
    }
    // The index of the first entry `uid`, or -1.
    int32_t Location(UID uid) const {
        auto it = std::find(uids_.begin(), uids_.end(), uid);
        return it == uids_.end() ? -1 : static_cast<int32_t>(it - uids_.begin());
    }
    bool Contains(UID uid) const { return Location(uid) >= 0; }
    void Clear() { uids_.clear(); }

    std::vector<UID>::const_iterator begin() const { return uids_.begin(); }
    std::vector<UID>::const_iterator end() const { return uids_.end(); }

    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    bool InRange(int32_t index) const { return index >= 0 && index < Length(); }

    IDataBase* db_ = nullptr;
    std::vector<UID> uids_;
};
