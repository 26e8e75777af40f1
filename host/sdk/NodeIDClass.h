// NodeIDClass: the identity of one node (row) of a tree view, defined by the
// view's adapter. Hold one through NodeID.
//
// Contract for a subclass:
// - GetNodeType names the kind of identity; identities of different types
//   are never compared with Compare (NodeID orders them by type first).
// - Compare answers negative, zero or positive against an identity of the
//   same type; it must be a consistent strict order.
// - Clone answers a new copy that the caller owns (NodeID deletes it).
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "PMString.h"

class HOST_API NodeIDClass {
public:
    virtual ~NodeIDClass();

    virtual int32_t GetNodeType() const = 0;
    virtual int32_t Compare(const NodeIDClass& sameType) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    // A text for diagnostics; subclasses may describe themselves.
    virtual PMString GetDescription() const;
};
