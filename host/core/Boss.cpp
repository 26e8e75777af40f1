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

IPMUnknown* Boss::Instance(std::size_t slot) const {
    if (!instances_[slot]) {
        const ResolvedEntry& entry = class_.resolved[slot];
        if (!entry.node) return nullptr;
        instances_[slot] = entry.node->create(const_cast<Boss*>(this));
        if (instances_[slot]) creationOrder_.push_back(slot);
    }
    return instances_[slot];
}

IPMUnknown* Boss::QueryInterface(PMIID iid) const {
    IPMUnknown* found = nullptr;
    if (iid == IID_IUNKNOWN) {
        found = const_cast<Boss*>(this);
    } else {
        for (std::size_t i = 0; i < class_.resolved.size(); ++i) {
            if (class_.resolved[i].iid == iid) {
                found = Instance(i);
                break;
            }
        }
    }
    if (found) AddRef();
    return found;
}

void Boss::AddRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }

void Boss::Release() const {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace host
