// UIDRef: a persistent object named by its database and its UID.
//
// The layout is fixed, because records on the module bus carry UIDRefs:
// 16 bytes, the database pointer at offset 0 and the UID at offset 8. The
// invalid value (UIDRef::gNull, also the default) has no database and
// kInvalidUID. A UIDRef owns nothing: it is valid only while its database
// lives, and ExistsInDB tests exactly that before it looks inside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IDataBase.h"
#include "UID.h"

class UIDRef {
public:
    constexpr UIDRef() noexcept = default;
    constexpr UIDRef(IDataBase* db, UID uid) noexcept : db_(db), uid_(uid) {}

    constexpr IDataBase* GetDataBase() const noexcept { return db_; }
    constexpr UID GetUID() const noexcept { return uid_; }
    // No database and no UID: the invalid value.
    constexpr bool IsNil() const noexcept { return db_ == nullptr && !uid_.IsValid(); }
    // The database is live and the UID names an object in it.
    bool ExistsInDB() const { return db_ && IsLiveDataBase(db_) && db_->IsValidUID(uid_); }
    // One of the object's interfaces with a reference added, or null.
    IPMUnknown* Instantiate(PMIID iid) const {
        return db_ && IsLiveDataBase(db_) ? db_->Instantiate(uid_, iid) : nullptr;
    }

    friend constexpr bool operator==(const UIDRef& a, const UIDRef& b) noexcept {
        return a.db_ == b.db_ && a.uid_ == b.uid_;
    }

    static const UIDRef gNull;

private:
    IDataBase* db_ = nullptr;
    UID uid_;
    uint32_t reserved_ = 0;
};

inline constexpr UIDRef UIDRef::gNull{};

static_assert(sizeof(UIDRef) == 16);
static_assert(alignof(UIDRef) == 8);

// The object's interface `iid` as a T*, with a reference added, or null.
template <class T>
T* InstantiateAs(const UIDRef& ref, PMIID iid = T::kDefaultIID) {
    return static_cast<T*>(ref.Instantiate(iid));
}
