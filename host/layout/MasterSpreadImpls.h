// Master spreads and the master each page is based on, with the master
// items the page overrides.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IMasterSpread.h"
#include "IPMStream.h"
#include "IPageMaster.h"

namespace host::layout {

class HOST_API MasterSpreadImpl : public CPMUnknown<IMasterSpread> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    PMString GetPrefix() const override { return prefix_; }
    PMString GetFullName() const override;
    UID GetBasedOnUID() const override { return basedOn_; }

    void Set(const PMString& name, const PMString& prefix, UID basedOn);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    PMString prefix_;
    UID basedOn_;
};

class HOST_API PageMasterImpl : public CPMUnknown<IPageMaster> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterSpreadUID() const override { return master_; }
    int32_t GetMasterPageIndex() const override { return index_; }
    bool IsOverridden(UID masterItem) const override { return GetOverride(masterItem).IsValid(); }
    UID GetOverride(UID masterItem) const override;
    int32_t GetOverrideCount() const override { return static_cast<int32_t>(overrides_.size()); }
    UID GetNthOverriddenItem(int32_t index) const override;
    UID GetNthOverride(int32_t index) const override;

    void SetMaster(UID master, int32_t index);
    void AddOverride(UID masterItem, UID copy);
    // Forgets the overrides whose copy is `copy` (it was deleted).
    void ForgetCopy(UID copy);
    void ClearOverrides();
    const std::vector<std::pair<UID, UID>>& Overrides() const { return overrides_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID master_;
    int32_t index_ = 0;
    std::vector<std::pair<UID, UID>> overrides_;  // master item, its copy
};

}  // namespace host::layout
