// Implements<I...>: a free-standing reference-counted object that answers
// the interfaces it lists (by each interface's kDefaultIID) and nothing else.
//
// For objects outside the boss model: helpers handed across calls, test
// doubles, small host services. The query is written here once; a class only
// lists its interfaces. The object is created with one reference and deleted
// by its last Release.
#pragma once

#include <atomic>

#include "IPMUnknown.h"

template <class First, class... Rest>
class Implements : public First, public Rest... {
public:
    Implements() = default;
    Implements(const Implements&) = delete;
    Implements& operator=(const Implements&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override {
        IPMUnknown* found = Find<First, Rest...>(iid);
        if (found) AddRef();
        return found;
    }
    void AddRef() const override { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const override {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // The interface every query by IPMUnknown answers with.
    IPMUnknown* AsUnknown() const { return const_cast<First*>(static_cast<const First*>(this)); }

protected:
    virtual ~Implements() = default;

private:
    template <class I, class... More>
    IPMUnknown* Find(PMIID iid) const {
        if (iid == I::kDefaultIID) return const_cast<I*>(static_cast<const I*>(this));
        if constexpr (sizeof...(More) > 0) return Find<More...>(iid);
        else return nullptr;
    }

    mutable std::atomic<int> refs_{1};
};
