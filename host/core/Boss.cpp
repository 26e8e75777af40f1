/*
 * Lookup and lifetime of a boss. QueryInterface turns an interface ID into a slot of the class,
 * the slot is filled by CreateInstance on first use, and the caller receives one added reference.
 * The last Release deletes the boss, whose destructor then destroys what was created.
 */
#include "Boss.h"

#include "HostConstants.h"

namespace host {

Boss::Boss(ObjectModel& model, const ClassRecord& cls)
    : model_(model), class_(cls), instances_(cls.resolved.size(), nullptr) {
    model_.ObjectCreated();
}

Boss::~Boss() {
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) {
        const ResolvedEntry& entry = class_.resolved[*it];
        entry.node->destroy(instances_[*it]);
    }
    model_.ObjectDestroyed();
}

IPMUnknown* Boss::CreateInstance(std::size_t slot) const {
    const ResolvedEntry& entry = class_.resolved[slot];
    if (!entry.node) return nullptr;
    instances_[slot] = entry.node->create(const_cast<Boss*>(this));
    // Only slots that were really filled are recorded, so the destructor never meets a missing
    // node or a null instance.
    if (instances_[slot]) creationOrder_.push_back(slot);
    return instances_[slot];
}

IPMUnknown* Boss::QueryInterface(PMIID iid) const {
    IPMUnknown* found = nullptr;
    if (iid == IID_IUNKNOWN) {
        found = const_cast<Boss*>(this);
    } else if (const std::size_t slot = class_.SlotOf(iid); slot != ClassRecord::kNoSlot) {
        found = Instance(slot);
    }
    if (found) AddRef();
    return found;
}

void Boss::AddRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }

void Boss::Release() const {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace host
