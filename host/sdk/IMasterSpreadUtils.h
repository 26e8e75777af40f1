// IMasterSpreadUtils: masters and the pages that use them (interface 5139,
// on the session).
//
// - GetOrderedMasterList: the document's master spreads ordered so that each
//   master comes before the masters it is based on (list order otherwise).
// - IsBasedOn: `master` is based on `base`, directly or through other
//   masters (a master is not based on itself).
// - CountPagesUsing: the document pages whose applied master is `master`.
// - GetRelatedMasters: the masters whose items `master` shows: the one it is
//   based on, that one's base, and so on, nearest first.
// - IsMasterItemHidden: the master-item test for a page: true when `item`,
//   an item of a master spread, is not shown on `page` (the page's master is
//   neither the item's master nor based on it, the item lies on another
//   master page, or it is overridden on the page).
// - CreateOverrideCommand: a command (one reference) that overrides the
//   master items shown on each of `pages`: each item is copied onto the
//   page's spread (same layer, same place on the page) and recorded as
//   overridden there. `onlyDirect` keeps to the page's own master (else the
//   masters it is based on too). Option bits: kHonourAllowOverride skips items
//   whose IMasterItemSetting forbids it; kSkipHidden skips hidden items and
//   items on hidden layers; kSkipLocked skips locked items and items on
//   locked layers.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDList.h"
#include "UIDRef.h"

class ICommand;

class IMasterSpreadUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREADUTILS;

    enum OverrideOptions : int32_t { kHonourAllowOverride = 2, kSkipHidden = 4, kSkipLocked = 8 };

    virtual void GetOrderedMasterList(IDataBase* db, UIDList* out) const = 0;
    virtual bool IsBasedOn(const UIDRef& master, UID base) const = 0;
    virtual int32_t CountPagesUsing(const UIDRef& master) const = 0;
    virtual void GetRelatedMasters(IDataBase* db, UID master, UIDList* out) const = 0;
    virtual bool IsMasterItemHidden(const UIDRef& item, UID page) const = 0;
    virtual ICommand* CreateOverrideCommand(const UIDList& pages, bool onlyDirect, int32_t options) const = 0;
};
