// A boss: one object made of the implementations its class lists.
//
// Implementations are created on the first query for their interface and
// destroyed, in reverse order of creation, with the boss when its last
// reference goes. Every implementation forwards its reference counting to
// the boss, so the whole object shares one count.
#pragma once

#include <atomic>
#include <vector>

#include "IPMUnknown.h"
#include "ObjectModel.h"

namespace host {

class Boss final : public IPMUnknown {
public:
    Boss(ObjectModel& model, const ClassRecord& cls);

    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override;
    void Release() const override;

    ClassID GetClassID() const { return class_.declaration.id; }

private:
    ~Boss();
    IPMUnknown* Instance(std::size_t slot) const;

    ObjectModel& model_;
    const ClassRecord& class_;
    mutable std::vector<IPMUnknown*> instances_;  // parallel to class_.resolved
    mutable std::vector<std::size_t> creationOrder_;
    mutable std::atomic<int> refs_{1};
};

}  // namespace host
