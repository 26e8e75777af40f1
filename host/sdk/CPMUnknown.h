// CPMUnknown<I>: the base of every implementation that lives in a boss.
//
// An implementation answers one interface of its boss. Queries and reference
// counts go to the boss, so a reference to any interface keeps the whole
// object alive, and a query on any interface finds all the others. The host
// creates and destroys implementations through their registration nodes
// (PlugInRegistration.h); plug-in code never deletes one itself.
#pragma once

#include "IPMUnknown.h"

template <class I>
class CPMUnknown : public I {
public:
    using PrimaryInterface = I;

    explicit CPMUnknown(IPMUnknown* boss) noexcept : boss_(boss) {}
    CPMUnknown(const CPMUnknown&) = delete;
    CPMUnknown& operator=(const CPMUnknown&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override { return boss_->QueryInterface(iid); }
    void AddRef() const override { boss_->AddRef(); }
    void Release() const override { boss_->Release(); }

protected:
    virtual ~CPMUnknown() = default;
    // The boss this implementation belongs to; not a counted reference.
    IPMUnknown* GetBoss() const noexcept { return boss_; }

private:
    IPMUnknown* boss_;
};
