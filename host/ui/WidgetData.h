// Helpers shared by the widget data implementations.
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"

namespace host::ui {

// A decimal number with "." as its point, blanks around it allowed, no
// exponent; false for anything else (locale-independent).
HOST_API bool ParseDecimal(const std::string& text, double* out);

// How a drop-down's item list tells its controller about item changes, so
// the selection and the item enabling follow the items.
class DropDownListState {
public:
    virtual void ItemInserted(int32_t index) = 0;
    virtual void ItemRemoved(int32_t index) = 0;
    virtual void ItemsCleared() = 0;

protected:
    ~DropDownListState() = default;
};

// The same between a list box's elements and its selection.
class ListBoxState {
public:
    virtual void ElementInserted(int32_t index) = 0;
    virtual void ElementRemoved(int32_t index) = 0;
    virtual void ElementsCleared() = 0;

protected:
    ~ListBoxState() = default;
};

}  // namespace host::ui
