// IPageMaster: the master applied to a page (interface 0x7F0B03, on
// kPageBoss). The page shows the items of master page GetMasterPageIndex()
// of its master spread (and of the masters that one is based on), except
// the master items overridden on the page: their copies are ordinary items
// of the page's spread. Apply a master with kApplyMasterCmdBoss; override
// master items with the command IMasterSpreadUtils makes.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IPageMaster : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEMASTER;

    // kInvalidUID: no master.
    virtual UID GetMasterSpreadUID() const = 0;
    virtual int32_t GetMasterPageIndex() const = 0;
    // True when master item `masterItem` is overridden on this page.
    virtual bool IsOverridden(UID masterItem) const = 0;
    // The copy on this page that overrides `masterItem`, or kInvalidUID.
    virtual UID GetOverride(UID masterItem) const = 0;
    virtual int32_t GetOverrideCount() const = 0;
    // The n-th overridden master item and its copy.
    virtual UID GetNthOverriddenItem(int32_t index) const = 0;
    virtual UID GetNthOverride(int32_t index) const = 0;
};
