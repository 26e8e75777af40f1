// IListControlData: the element widgets of a list box, in order.
//
// Contract:
// - The list box owns its elements like a panel owns its widgets
//   (IPanelControlData): pointers answered are not counted references;
//   hold an interface of an element to keep it while it is out of the list.
// - Insert at `index`, or append when the index is negative or not below the
//   count; an element that sits in another list or panel is refused.
// - Remove takes one element out; the selection follows the elements that
//   stay (a removed selected element is no longer selected).
// - CreateElement builds a new element from the list box's element view
//   (IListBoxAttributes) in the user-interface locale, not yet inserted;
//   null when the list box has no element view or it cannot be built. The
//   caller owns the reference it answers.
// - Changes do not notify; the selection notifies (IListBoxController).
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IControlView;

class IListControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILISTCONTROLDATA;

    virtual int32_t Length() const = 0;
    virtual IControlView* GetElement(int32_t index) const = 0;
    virtual int32_t GetIndex(const IControlView* element) const = 0;
    virtual bool Insert(IControlView* element, int32_t index = -1) = 0;
    virtual void Remove(int32_t index) = 0;
    virtual void Clear() = 0;
    virtual IControlView* CreateElement() const = 0;
};
