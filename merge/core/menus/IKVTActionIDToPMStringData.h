// IKVTActionIDToPMStringData: the Options menu's table of the actions its
// last rebuild registered, each with the script it runs (first text) and
// the item's name (second text). It sits on the action component's object,
// beside the dynamic menu that fills it; the action dispatch runs an
// entry's script and the enabling code enables an entry that has one.
//
// The entries keep the order they were added in. GetEntry answers 1 with
// both texts when the action has an entry, else 0 and leaves them alone;
// AddEntry leaves an existing entry unchanged; GetLastID answers 0 with the
// last entry's action, 1 when the table is empty. Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIActionConstants.h"

inline constexpr PMIID IID_IKVTACTIONIDTOPMSTRINGDATA{0x1B9B09};

class IKVTActionIDToPMStringData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IKVTACTIONIDTOPMSTRINGDATA;

    virtual int32_t GetCount() const = 0;
    virtual int16_t GetEntry(ActionID action, PMString* first, PMString* second) const = 0;
    virtual void RemoveEntry(ActionID action) = 0;
    virtual void AddEntry(ActionID action, const PMString& first, const PMString& second) = 0;
    virtual int16_t GetLastID(ActionID* action) const = 0;
    virtual int32_t FindEntry(ActionID action) const = 0;
    // The action of entry `index` (0 .. GetCount() - 1), for a walk over
    // the table; 0 outside it.
    virtual ActionID GetNthID(int32_t index) const = 0;
};

// The entry of `action` in the table on `component`'s object (the action
// component the host calls): 1 with its script and name, 0 when the
// object has no table or the table no such entry.
int16_t GetOptionsMenuEntry(IPMUnknown* component, ActionID action, PMString* script, PMString* name);
