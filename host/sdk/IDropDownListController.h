// IDropDownListController: the selection of a drop-down list (its items are
// its IStringListControlData).
//
// Contract:
// - GetSelected answers the selected position or kNoSelection (-1).
// - Select of a position outside the list does nothing and answers false;
//   with `notify` observers get kPopupChangedMessage on the protocol
//   IID_ISTRINGLISTCONTROLDATA (where the system's observers listen).
//   Selecting a disabled item through the UI or a script is refused; code
//   may select it.
// - Deselect clears the selection; `notify` as for Select.
// - Items can be disabled one by one; a new item is enabled.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IDropDownListController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDROPDOWNLISTCONTROLLER;
    static constexpr int32_t kNoSelection = -1;

    virtual int32_t GetSelected() const = 0;
    virtual bool Select(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual bool Deselect(bool invalidate = true, bool notify = true) = 0;
    virtual void EnableItem(int32_t index, bool enable = true) = 0;
    virtual bool IsItemEnabled(int32_t index) const = 0;
};
