// A boss: one object made of the implementations its class lists.
//
// Implementations are created on the first query for their interface and
// destroyed, in reverse order of creation, with the boss when its last
// reference goes. Every implementation forwards its reference counting to
// the boss, so the whole object shares one count.
#pragma once

#include <atomic>
#include <typeinfo>
#include <vector>

#include "IDataBase.h"
#include "IPMUnknown.h"
#include "ObjectModel.h"
#include "UID.h"

namespace host {

class Boss final : public IPMUnknown {
public:
    Boss(ObjectModel& model, const ClassRecord& cls);

    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override;
    void Release() const override;

    ClassID GetClassID() const { return class_.declaration.id; }
    const ClassRecord& GetClass() const { return class_; }

    // The implementation in `slot` (an index into GetClass().resolved),
    // created when it does not exist yet; null when no plug-in provides it.
    IPMUnknown* Implementation(std::size_t slot) const { return Instance(slot); }

    // The database that keeps this boss under a UID, if any. Set by the
    // database; a boss outside every database has none.
    void SetOwner(IDataBase* db, UID uid) { ownerDB_ = db; ownerUID_ = uid; }
    IDataBase* GetOwnerDataBase() const { return ownerDB_; }
    UID GetOwnerUID() const { return ownerUID_; }

private:
    ~Boss();
    IPMUnknown* Instance(std::size_t slot) const {
        IPMUnknown* instance = instances_[slot];
        return instance ? instance : CreateInstance(slot);
    }
    IPMUnknown* CreateInstance(std::size_t slot) const;

    ObjectModel& model_;
    const ClassRecord& class_;
    mutable std::vector<IPMUnknown*> instances_;  // parallel to class_.resolved
    mutable std::vector<std::size_t> creationOrder_;
    mutable std::atomic<int> refs_{1};
    IDataBase* ownerDB_ = nullptr;
    UID ownerUID_;
};

// The boss `unknown` is (what a query for IID_IUNKNOWN answers), or null
// when it is some other object. An exact type test, which the final class
// allows: the host asks it on every object access that starts from an
// interface, where a dynamic_cast would walk the type's bases.
inline const Boss* AsBoss(const IPMUnknown* unknown) {
    return unknown && typeid(*unknown) == typeid(Boss) ? static_cast<const Boss*>(unknown) : nullptr;
}
inline Boss* AsBoss(IPMUnknown* unknown) {
    return const_cast<Boss*>(AsBoss(static_cast<const IPMUnknown*>(unknown)));
}

}  // namespace host
