// ITableAttributes: applying and clearing the attributes of a table
// (interface 46651 on kTableModelBoss).
//
// A table attribute is an object of a class derived from kTableAttrBoss,
// made with CreateObject; its value lives in its persistent
// implementations. A table holds at most one attribute of each class. The
// values of plug-ins that are not loaded are kept byte for byte.
//
// Contract: each call is one undoable change (a command is processed; inside
// a running command or sequence it joins that one). Answers 0 on success,
// else the global error code of the refused command (1): an empty list, a
// list without table attributes, or a table that is gone.
#pragma once

#include <cstdint>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "IPMUnknown.h"

class ITableAttributes : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEATTRIBUTES;

    // Whether the table takes attributes (it is in a live document).
    virtual bool AcceptsAttributes() const = 0;
    // Puts each table attribute of `attributes` in place of one of its class.
    virtual int32_t ApplyAttributes(const AttributeBossList& attributes) = 0;
    virtual int32_t ApplyAttribute(IPMUnknown* attribute) = 0;
    // Removes the attributes of the classes that `attributes` holds (their
    // values are not looked at).
    virtual int32_t ClearAttributes(const AttributeBossList& attributes) = 0;
};
