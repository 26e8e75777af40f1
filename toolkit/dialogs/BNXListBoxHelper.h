// BNXListBoxHelper: filling, reading, searching, selecting, reordering and
// sorting one list box of a dialog or panel.
//
// The helper names the list box by its owner (an object that answers the
// panel-data interface of the panel holding the list) and its widget ID,
// and finds it again on every call, so it keeps no host interface between
// calls; a dialog builds one on the stack for a callback, a panel keeps one
// for its lifetime. Each element is a widget panel made from the list's
// element resource with at least one text child; every call names the
// child it reads or writes.
//
// A pointer (a tag) can be attached to each element. The element keeps, in
// its integer data, the slot of its tag in the helper's tag store: slots
// are appended and never reused (re-tagging takes a new slot), and
// removing every element empties the store. The helper does not own what
// the tags point to.
//
// A call that finds no owner panel, list box, element or child does
// nothing and answers its empty value (0, -1, null or empty text), except
// SetElementText (below). Indexes count from 0. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IDs.h"
#include "PMString.h"

class IControlView;
class IPMUnknown;

class BNXListBoxHelper {
public:
    BNXListBoxHelper(IPMUnknown* owner, uint32_t pluginID, uint32_t listBoxID, uint32_t thirdWidgetID);
    virtual ~BNXListBoxHelper();
    BNXListBoxHelper(const BNXListBoxHelper&) = delete;
    BNXListBoxHelper& operator=(const BNXListBoxHelper&) = delete;

    // The list box below the owner's panel (no reference), or null.
    IControlView* FindListBox() const;
    int32_t GetElementCount() const;

    // A new element from the list's element resource, its child text set,
    // inserted at `index` (below 0 or not below the count: appended).
    void AddElement(const PMString& text, WidgetID childText, int32_t index);
    void AddListElementWidget(IControlView* element, const PMString& text, WidgetID childText, int32_t index);
    void RemoveElementAt(int32_t index);
    void RemoveAllElements();
    // Moves one element with its tag; with `refresh` the list is redrawn
    // once and the moved element selected (with notification).
    void MoveElement(int32_t from, int32_t to, bool refresh);

    PMString GetElementText(WidgetID childText, int32_t index) const;
    // 0; -1 without an owner panel; -2 without that element or child; -3
    // when `unique` and another element already shows `text` (nothing is
    // changed then).
    int32_t SetElementText(const PMString& text, WidgetID childText, int32_t index, bool unique);
    IControlView* FindElementChildWidget(int32_t index, WidgetID child) const;
    // The first element whose child shows `text` exactly, or -1.
    int32_t FindElementByText(WidgetID childText, const PMString& text) const;
    // Selects every element whose child shows `text`; the last of them, or
    // -1. The walk stops at the first element without that child.
    int32_t FindElementIndexByText(WidgetID childText, const PMString& text, bool notify);

    int32_t GetSelectedIndex() const;
    void SelectElement(int32_t index, bool notify);
    void DeselectAll(bool notify);

    void SetElementTag(void* tag, int32_t index);
    void* GetElementTag(int32_t index) const;
    void SetElementChildRsrcID(RsrcID id, WidgetID child, int32_t index);
    // The list box's boolean option, on while elements are being moved.
    void SetListFlag(bool flag);
    void RefreshList();
    // Sorts by the child's text without regard to case (equal texts keep
    // their order); the selected position stays selected.
    void SortElements(WidgetID childText, bool ascending);

    uint32_t PluginID() const { return pluginID_; }
    uint32_t ThirdWidgetID() const { return thirdWidgetID_; }

private:
    IPMUnknown* owner_;
    uint32_t pluginID_;
    uint32_t listBoxID_;
    uint32_t thirdWidgetID_;
    std::vector<void*> tags_;
};
