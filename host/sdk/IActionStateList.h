// IActionStateList: the actions whose menu states the host asks a component
// for (see IActionComponent::UpdateActionStates).
//
// Contract: the host owns the list; it is valid during the call only. Each
// entry starts with the state the host gives it (kEnabled); a component
// writes the states and item texts it decides and leaves the others alone.
// Indexes outside 0..Length()-1 are ignored (setters) or answer
// kInvalidActionID (GetNthAction).
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMString.h"

class IActionStateList {
public:
    enum State : int16_t { kDisabled = 0, kEnabled = 1, kEnabledChecked = 3 };

    virtual int32_t Length() const = 0;
    virtual ActionID GetNthAction(int32_t index) const = 0;
    virtual void SetNthActionState(int32_t index, int16_t state) = 0;
    // The menu item's text (a key, translated when shown).
    virtual void SetNthActionName(int32_t index, const PMString& name) = 0;

protected:
    ~IActionStateList() = default;
};
