// IListBoxController: the selection of a list box.
//
// Contract:
// - A list box selects one element or, when its resource allows, several;
//   GetSelected answers the first selected position or -1.
// - Select and Deselect of a position outside the list do nothing.
// - With `notify` the observers get kListSelectionChangedMessage on the
//   protocol IID_ILISTCONTROLDATA; a selection made through the UI or a
//   script also sends kListSelectionChangedByUserMessage after it.
// - Drawing can be suspended while many elements change; Refresh redraws
//   the element panel (counted like any redraw).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IListBoxController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILISTBOXCONTROLLER;

    virtual int32_t GetSelected() const = 0;
    virtual std::vector<int32_t> GetSelectedItems() const = 0;
    virtual bool IsSelected(int32_t index) const = 0;
    // Selects `index`; in a single-selection list this deselects the others.
    virtual void Select(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void DeselectAll(bool invalidate = true, bool notify = true) = 0;
    virtual bool IsMultipleSelection() const = 0;

    virtual void SuspendDrawing() = 0;
    virtual void ResumeDrawing() = 0;
    virtual void Refresh() = 0;
};
