// IStringListControlData: the items of a drop-down list.
//
// Contract:
// - Items are PMStrings with their marks: a translatable item shows its
//   key's text. Positions count from 0; kEnd (or any position outside
//   0..Length()) appends.
// - Adding, removing and clearing keep the drop-down's selection on the same
//   item where it survives (it moves with insertions before it); removing
//   the selected item leaves nothing selected.
// - With `notify` observers get kStringListChangedMessage on the protocol
//   IID_ISTRINGLISTCONTROLDATA.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IStringListControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGLISTCONTROLDATA;
    static constexpr int32_t kEnd = -2;

    virtual int32_t Length() const = 0;
    // The item at `index`; empty outside 0..Length()-1.
    virtual PMString GetString(int32_t index) const = 0;
    // The first item equal to `text` (exact), or -1.
    virtual int32_t GetIndex(const PMString& text) const = 0;
    virtual void AddString(const PMString& text, int32_t index = kEnd, bool invalidate = true, bool notify = true) = 0;
    virtual void SetString(int32_t index, const PMString& text, bool invalidate = true, bool notify = true) = 0;
    virtual void RemoveString(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void Clear(bool invalidate = true, bool notify = true) = 0;
};
